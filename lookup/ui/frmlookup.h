// The manual lookup window: the user searches an album in the built-in database, on
// MusicBrainz or on the CDDB server, picks one of the albums found, checks which track each
// selected file gets, and OK gives the files those values as chosen from a lookup.
#pragma once

#include "core/names/albumrecord.h"
#include "core/tags/tagrecord.h"
#include "lookup/mbclient.h"

#include <QDialog>
#include <QList>
#include <QVector>

#include <functional>

class APIList;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class frmLookup : public QDialog
{
    Q_OBJECT
public:
    // grid: the main window's file grid (its selected rows are the files looked up, FileList
    // indexes as row IDs); updateSelectedRows: the main window's refresh, run after OK.
    frmLookup(APIList *grid, std::function<void()> updateSelectedRows, QWidget *parent = nullptr);
    ~frmLookup() override;

    // Event handlers, reachable for tests as the user would trigger them.
    void cmdSearch_Click();
    void cmbFound_Click();
    void cmbCurrent_Click();
    void lstPreview_SelectionChanged();
    void cmdOK_Click();
    void cmdCancel_Click();

    int FoundCount() const { return m_foundCount; }
    int TrackChoice(int row) const { return m_trackChoice.value(row); }
    const AlbumRecord &CurrentAlbum() const { return m_currentAlbum; }
    // True while an online request of this window waits for its reply.
    bool isWaiting() const { return m_waiting; }

    QGroupBox *fraSearch;
    QGroupBox *fraInfo;
    QLabel *lblSearchInfo;
    QLabel *lblArtist;
    QLabel *lblAlbum;
    QLabel *lblTitle;
    QLabel *lblMusicDB;
    QLabel *lblFound;
    QLabel *lblCurrent;
    QLabel *lblInfo;
    QLineEdit *txtArtist;
    QLineEdit *txtAlbum;
    QLineEdit *txtTitle;
    QPlainTextEdit *txtResult;
    QComboBox *cmbDB;
    QComboBox *cmbFound;
    QComboBox *cmbCurrent;
    QPushButton *cmdSearch;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    APIList *lstPreview;

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void RefreshTrackPreview();
    // The values OK gives a file for track n of the chosen album, before they are formatted;
    // an empty year is left out.  The preview shows them as the file will keep them.
    TagRecord trackValues(int n) const;
    // Fills cmbFound with signals held back, then selects the entry once.
    void fillFound(const QStringList &entries, int selected);
    // While an online request waits, nothing that could start another is enabled.
    void setWaiting(bool waiting);
    // True when the window was closed while a request waited: the handler stops quietly.
    bool closedMeanwhile() const { return m_closing; }
    int selectedPreviewRow() const;

    APIList *m_grid;
    std::function<void()> m_updateSelectedRows;

    int m_foundCount = 0;
    int m_searchSource = 0;
    QVector<int32_t> m_foundIndexes;
    QList<MbMatch> m_mbMatches;
    QList<CddbMatch> m_cddbMatches;
    QVector<int> m_trackChoice;
    AlbumRecord m_currentAlbum;

    bool m_waiting = false;
    bool m_closing = false;
    bool m_unloaded = false;
    // After Cancel, stops any further request the search it interrupted may start.
    QTimer *m_cancelPump;
};
