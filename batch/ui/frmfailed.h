// The list of files the tag-and-rename job could not finish, one row per file with the reason.
// The job adds rows while it runs (the first AddEntry loads the window hidden) and shows the
// window when it has ended; OK or the close box unload it, and the next failure starts a fresh
// window with only its own rows.
#pragma once

#include <QDialog>

class APIList;
class QLabel;
class QPushButton;

class frmFailed : public QDialog
{
    Q_OBJECT
public:
    // The loaded window, loaded (hidden) when there is none.
    static frmFailed &instance();
    // Whether a window is loaded now.
    static bool isLoaded();

    // Appends a row (the file name without folder, the reason); a full list drops it.
    void AddEntry(const QString &file, const QString &reason);
    // The modal showing; the window is unloaded when it returns.
    void ShowModal();

    void cmdOK_Click();

    QLabel *lblInfo;
    QPushButton *cmdOK;
    APIList *lstFailed;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    explicit frmFailed(QWidget *parent = nullptr);
    void Form_Load();
    void Form_Unload();
    void placeControls();

    bool m_unloaded = false;
};
