// The tag editor: the 13 values of the files whose rows are selected in the main grid, in
// one merged view (values that differ are locked until unlocked) or one file after the other.
// OK gives every file the values as hand-edited ones; Cancel changes nothing.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class APIList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmEdit : public QDialog
{
    Q_OBJECT
public:
    // grid: the main window's file grid (its selected rows are the files edited, FileList
    // indexes as row IDs); updateSelectedRows: the main window's refresh, run after OK.
    frmEdit(APIList *grid, std::function<void()> updateSelectedRows, QWidget *parent = nullptr);

    // The field's colour as 0x00BBGGRR; the system window colour reads 0x80000005.
    static constexpr int kColourDiffer = 0x80FFFF;
    static constexpr int kColourInvalid = 0xC8C8C8;
    static constexpr int kColourSystem = int(0x80000005);

    // The control of an item: drpTag for the genre (6), txtTag(n) for every other item.
    QWidget *EditFieldControl(int n) const;
    QString fieldText(int n) const;
    QString fieldTag(int n) const;
    bool fieldLocked(int n) const;
    int fieldBackColor(int n) const;
    QString fieldToolTip(int n) const;

    int EditFileCount() const { return m_count; }
    int EditCurrentIndex() const { return m_current; }
    bool EditAllAtOnce() const { return m_allAtOnce; }
    QString editItem(int item, int file) const { return m_table[size_t(item)].value(file); }

    // Event handlers, reachable for tests as the user would trigger them.
    void optEditMode_Click(int index);
    void cmdPrev_Click();
    void cmdNext_Click();
    void picEdit_MouseDown(int index, Qt::MouseButton button);
    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox *fraMode;
    QGroupBox *fraInput;
    QLabel *lblInfo;
    QLabel *lblCurrent;
    std::array<QRadioButton *, 2> optEditMode {};
    QPushButton *cmdPrev;
    QPushButton *cmdNext;
    std::array<QWidget *, 13> txtTag {}; // txtTag(6) does not exist: nullptr
    QComboBox *drpTag;
    std::array<QLabel *, 13> lblTag {};
    std::array<QLabel *, 13> picEdit {};
    QCheckBox *chkReformat;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void ShowEditFields();
    void StoreEditFields();
    void setFieldText(int n, const QString &text);
    void setFieldTag(int n, const QString &tag);
    void setFieldLocked(int n, bool locked);
    void setFieldBackColor(int n, int colour);
    void setFieldToolTip(int n, const QString &text);

    APIList *m_grid;
    std::function<void()> m_updateSelectedRows;
    std::array<QStringList, 13> m_table; // EditItemTable(item, file)
    int m_count = 0;
    int m_current = 0;
    bool m_allAtOnce = false;
    bool m_loading = true;
};
