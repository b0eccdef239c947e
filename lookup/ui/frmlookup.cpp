/*
 * The manual lookup dialog: the user searches the built-in database, MusicBrainz or a CDDB server
 * for an album, picks one of the albums found, and each selected file of the main grid is given a
 * track of it. Form_Load copies the grid's selected files into the preview list and seeds the
 * search boxes with the values all of them share. cmdSearch_Click fills cmbFound, and a change
 * there runs cmbFound_Click, which reads the album and guesses one track per row into
 * m_trackChoice. cmbCurrent overrides that guess for the single selected row, RefreshTrackPreview
 * redraws the proposed values, and cmdOK_Click writes them into the files. Online calls run inside
 * the handlers, so the code after each call rechecks a QPointer and m_closing.
 */
#include "lookup/ui/frmlookup.h"

#include "core/files/mp3file.h"
#include "core/langtable.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "core/tags/tagrecord.h"
#include "grid/apilist.h"
#include "lookup/cddbclient.h"
#include "lookup/clsinternet.h"
#include "lookup/internaldb.h"
#include "lookup/onlinelookup.h"
#include "lookup/ui/lookuprows.h"
#include "platform/dialogs.h"
#include "platform/gui/windowlook.h"
#include "platform/numeric.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Indexes into cmbDB, in the order Form_Load adds its items.
constexpr int kSourceBuiltIn = 0;
constexpr int kSourceMusicBrainz = 1;
constexpr int kSourceCddb = 2;

// Wide enough for the preview grid's five columns without a scroll bar.
constexpr int kWidth = 11700;
// The full height. The buttons sit at kButtonsTop, below the preview list, which ends at 4200 +
// 2400 = 6600, and below cmbCurrent at 6690.
constexpr int kHeight = 7740;
constexpr int kButtonsTop = 7140;
// Without files the window keeps only its search part.
constexpr int kShortButtonsTop = 3780;
// The short layout: the buttons move to 3780, just under fraInfo, which ends at 2160 + 1560 =
// 3720.
constexpr int kShortHeight = 4680;
constexpr int kRowHeight = 18;

// text is the heading's index in language group (8, 1); width and fixed are passed on to
// addPreviewColumn.
struct ColumnSpec
{
    int text;
    int width;
    bool fixed;
};
// Cells 1 to 4 of each row get artist, album, title and track in RefreshTrackPreview, so the
// fifth, narrow column shows the track number.
constexpr ColumnSpec kColumns[5] = {{1, 250, false}, {2, 150, false}, {3, 150, false},
                                    {4, 150, false}, {5, 40, true}};

// Creates a plain-text label placed through windowlook::rect; h defaults to 300 for one-line
// labels.
QLabel *label(QWidget *parent, const char *name, int x, int y, int w, int h = 300)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(windowlook::rect(x, y, w, h));
    return l;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int x, int y, int w)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(windowlook::rect(x, y, w, 330));
    return e;
}

} // namespace

frmLookup::frmLookup(APIList *grid, std::function<void()> updateSelectedRows, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_updateSelectedRows(std::move(updateSelectedRows))
{
    setObjectName(QStringLiteral("frmLookup"));
    windowlook::setBackground(this);
    buildControls();
    Form_Load();
}

frmLookup::~frmLookup()
{
    Form_Unload();
}

void frmLookup::buildControls()
{
    fraSearch = new QGroupBox(this);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    // Inset 120 on each side, so the frame is 11700 − 240 = 11460 wide. Its children use positions
    // relative to the frame.
    fraSearch->setGeometry(windowlook::rect(120, 60, kWidth - 240, 2040));
    lblSearchInfo = label(fraSearch, "lblSearchInfo", 120, 270, kWidth - 480);
    lblArtist = label(fraSearch, "lblArtist", 120, 660, 900);
    txtArtist = lineEdit(fraSearch, "txtArtist", 1080, 630, 4320);
    lblAlbum = label(fraSearch, "lblAlbum", 5580, 660, 900);
    // Fills the frame up to a 120 margin: 11460 − 6540 − 120 = 4800.
    txtAlbum = lineEdit(fraSearch, "txtAlbum", 6540, 630, kWidth - 240 - 6540 - 120);
    lblTitle = label(fraSearch, "lblTitle", 120, 1080, 900);
    txtTitle = lineEdit(fraSearch, "txtTitle", 1080, 1050, 4320);
    lblMusicDB = label(fraSearch, "lblMusicDB", 5580, 1080, 900);
    cmbDB = new QComboBox(fraSearch);
    cmbDB->setObjectName(QStringLiteral("cmbDB"));
    // Placed just right of its label, whatever the label's width.
    cmbDB->setGeometry(lblMusicDB->x() + lblMusicDB->width() + windowlook::x(150), windowlook::y(1050),
                       windowlook::x(2280), windowlook::y(330));
    cmdSearch = new QPushButton(fraSearch);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // Right-aligned in the frame: 11460 − 120 − 1320 = 10020.
    cmdSearch->setGeometry(windowlook::rect(kWidth - 240 - 120 - 1320, 1020, 1320, 390));
    lblFound = label(fraSearch, "lblFound", 120, 1560, 900);
    cmbFound = new QComboBox(fraSearch);
    cmbFound->setObjectName(QStringLiteral("cmbFound"));
    cmbFound->setGeometry(windowlook::rect(1080, 1530, kWidth - 240 - 1080 - 120, 330));
    // eventFilter sees its key presses, so typing into the list of albums found has no effect.
    cmbFound->installEventFilter(this);

    fraInfo = new QGroupBox(this);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    fraInfo->setGeometry(windowlook::rect(120, 2160, kWidth - 240, 1560));
    txtResult = new QPlainTextEdit(fraInfo);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    txtResult->setReadOnly(true);
    txtResult->setGeometry(windowlook::rect(120, 270, kWidth - 480, 1170));

    lblInfo = label(this, "lblInfo", 120, 3810, kWidth - 240 - 2880);
    lstPreview = Gridlet::CreateAPIList(this);
    lstPreview->setObjectName(QStringLiteral("lstPreview"));
    lstPreview->setGeometry(windowlook::rect(120, 4200, kWidth - 240, 2400));
    lblCurrent = label(this, "lblCurrent", 120, 6720, 900);
    cmbCurrent = new QComboBox(this);
    cmbCurrent->setObjectName(QStringLiteral("cmbCurrent"));
    cmbCurrent->setGeometry(windowlook::rect(1080, 6690, 4200, 330));

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK sits one button width plus a 120 gap left of Cancel: 11700 − 120 − 2760 = 8820, with
    // Cancel at 10260.
    cmdOK->setGeometry(windowlook::rect(kWidth - 120 - 2760, kButtonsTop, 1320, 420));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(windowlook::rect(kWidth - 120 - 1320, kButtonsTop, 1320, 420));
    // Return searches from the text boxes; OK is a click.
    for (QPushButton *b : {cmdSearch, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    cmdSearch->setDefault(true);
    setFixedSize(windowlook::size(kWidth, kHeight));

    // Started only by cmdCancel_Click while a request is pending. Every 20 ms it cancels whatever
    // request the client is running. It is a child of the window and is destroyed with it.
    m_cancelPump = new QTimer(this);
    m_cancelPump->setInterval(20);
    connect(m_cancelPump, &QTimer::timeout, this, [] {
        if (InternetClient && InternetClient->DoingRequest())
            InternetClient->CancelRequest();
    });

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Fires on a user choice and on fillFound's final setCurrentIndex. The other clears and fills
    // of cmbFound run under QSignalBlocker so they start no album read.
    connect(cmbFound, &QComboBox::currentIndexChanged, this, [this] { cmbFound_Click(); });
    connect(cmbCurrent, &QComboBox::currentIndexChanged, this, [this] { cmbCurrent_Click(); });
    connect(lstPreview, &APIList::SelectionChanged, this, [this] { lstPreview_SelectionChanged(); });
    // Rows stand for files by their place; deleting one would shift every track given.
    connect(lstPreview, &APIList::QueryDelete, this, [](bool &Cancel) { Cancel = true; });
}

void frmLookup::Form_Load()
{
    setWindowTitle(GetLangText(8, 0, 0));
    fraSearch->setTitle(GetLangText(8, 0, 1));
    lblSearchInfo->setText(GetLangText(8, 0, 2));
    lblArtist->setText(GetLangText(8, 0, 3));
    lblAlbum->setText(GetLangText(8, 0, 4));
    lblTitle->setText(GetLangText(8, 0, 5));
    fraInfo->setTitle(GetLangText(8, 0, 6));
    lblMusicDB->setText(GetLangText(8, 0, 7));
    cmdSearch->setText(GetLangText(8, 0, 10));
    lblFound->setText(GetLangText(8, 0, 11));
    lblCurrent->setText(GetLangText(8, 0, 12));
    cmdOK->setText(GetLangText(8, 0, 13));
    cmdCancel->setText(GetLangText(8, 0, 14));
    {
        const QSignalBlocker block(cmbDB);
        // The item order must match kSourceBuiltIn, kSourceMusicBrainz and kSourceCddb.
        cmbDB->addItems({GetLangText(8, 0, 8), GetLangText(8, 0, 9), GetLangText(8, 2, 2)});
        windowlook::fitComboToItems(cmbDB);
    }
    txtResult->clear();
    {
        // Selected without running the choice: nothing has been searched yet.
        const QSignalBlocker block(cmbFound);
        cmbFound->addItem(GetLangText(8, 1, 0));
        cmbFound->setCurrentIndex(0);
    }

    lstPreview->setRowHeight(kRowHeight);
    for (const ColumnSpec &c : kColumns)
        addPreviewColumn(*lstPreview, GetLangText(8, 1, c.text), c.width, c.fixed);

    // Items 0 to 2 match the artist, album and title boxes. Each starts at MergeStartMarker and is
    // merged with every listed file's value; a box is filled at the end only when its result holds
    // no NUL character.
    QString common[3] = {MergeStartMarker(), MergeStartMarker(), MergeStartMarker()};
    const qint32 rows = m_grid ? m_grid->RowCount() : 0;
    for (qint32 i = 0; i < rows; ++i) {
        if (!m_grid->RowSelected(i))
            continue;
        const clsMP3File *file = listedFile(m_grid->RowID(i));
        if (!file)
            continue;
        // A negative return from addFileRow stops the filling; the rows already added stay.
        if (addFileRow(*lstPreview, *file) < 0)
            break;
        for (int item = 0; item < 3; ++item)
            MergeCommonValue(common[item], file->GetTagItem(4, item), true);
    }

    // With no files, the preview part is hidden, and the buttons and the window shrink to the
    // short layout.
    if (lstPreview->RowCount() == 0) {
        lblInfo->setText(GetLangText(8, 1, 6));
        lblCurrent->hide();
        cmbCurrent->hide();
        lstPreview->hide();
        cmdOK->move(cmdOK->x(), windowlook::y(kShortButtonsTop));
        cmdCancel->move(cmdCancel->x(), windowlook::y(kShortButtonsTop));
        setFixedSize(windowlook::size(kWidth, kShortHeight));
    } else {
        lblInfo->clear();
        lstPreview->Repaint();
    }
    // Hidden in both cases: the track choice appears only after an album has been read and exactly
    // one row is selected.
    lblCurrent->setVisible(false);
    cmbCurrent->setVisible(false);

    cmbDB->setCurrentIndex(0);
    // One choice per preview row, where 0 means no track; a row and its entry share the same
    // index.
    m_trackChoice = QVector<int>(lstPreview->RowCount(), 0);
    QLineEdit *boxes[3] = {txtArtist, txtAlbum, txtTitle};
    for (int item = 0; item < 3; ++item) {
        if (!common[item].contains(QChar(0)))
            boxes[item]->setText(common[item]);
    }
}

void frmLookup::Form_Unload()
{
    // Runs from OK, Cancel and the destructor. The flag ensures the database is closed and the
    // request cancelled only once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    CloseInternalDBData();
    if (InternetClient)
        InternetClient->CancelRequest();
    m_foundCount = 0;
}

void frmLookup::fillFound(const QStringList &entries, int selected)
{
    {
        const QSignalBlocker block(cmbFound);
        cmbFound->clear();
        cmbFound->addItems(entries);
        // Reset to -1 under the blocker so the unblocked setCurrentIndex always counts as a change
        // and runs cmbFound_Click, even for index 0.
        cmbFound->setCurrentIndex(-1);
    }
    cmbFound->setCurrentIndex(selected);
}

void frmLookup::setWaiting(bool waiting)
{
    m_waiting = waiting;
    // Disables everything that could start another request or write files. Cancel stays enabled so
    // the user can break off.
    for (QWidget *w : {static_cast<QWidget *>(cmdSearch), static_cast<QWidget *>(cmbDB),
                       static_cast<QWidget *>(cmbFound), static_cast<QWidget *>(cmbCurrent),
                       static_cast<QWidget *>(cmdOK)})
        w->setEnabled(!waiting);
    if (waiting)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmLookup::cmdSearch_Click()
{
    if (m_waiting || m_closing)
        return;
    // Kept for cmbFound_Click, so changing cmbDB after a search does not change how the found
    // entries are read.
    m_searchSource = cmbDB->currentIndex();
    const bool online = m_searchSource != kSourceBuiltIn;
    const QString artist = numeric::trimBlanks(txtArtist->text());
    const QString album = numeric::trimBlanks(txtAlbum->text());
    const QString title = numeric::trimBlanks(txtTitle->text());

    // The refusals in their order; each names its text.
    struct Refusal
    {
        bool applies;
        int group;
        int index;
    };
    // The first refusal that applies wins. For example, an online source with ConnectionMode -1
    // and an empty artist reports only the connection refusal. MusicBrainz needs an album or a
    // title; CDDB needs an album.
    const Refusal refusals[] = {
        {online && ConnectionMode == -1, 1, 8},
        {!online && !UseInternalDB, 1, 7},
        {artist.isEmpty(), 1, 9},
        {m_searchSource == kSourceMusicBrainz && album.isEmpty() && title.isEmpty(), 1, 10},
        {m_searchSource == kSourceCddb && album.isEmpty(), 2, 1},
    };
    for (const Refusal &refusal : refusals) {
        if (refusal.applies) {
            dialogs::dialogs().message(GetLangText(8, refusal.group, refusal.index),
                                       dialogs::Information, dialogs::OkOnly, QString(), this);
            return;
        }
    }

    {
        const QSignalBlocker block(cmbFound);
        cmbFound->clear();
    }
    // Whatever the last search found is gone, also when this one gets no answer.
    m_foundCount = 0;
    int best = 0;
    m_foundIndexes.clear();
    m_mbMatches.clear();
    m_cddbMatches.clear();
    LookupConnFailed = false;
    QStringList entries;
    const QPointer<frmLookup> self(this);

    // The built-in search skips the waiting state; cmbFound is only disabled until the entries are
    // in.
    if (m_searchSource == kSourceBuiltIn) {
        cmbFound->setEnabled(false);
        OpenInternalDBData();
        int32_t count = 0;
        int32_t bestIndex = -1;
        m_foundIndexes = SearchInternalDB(artist, album, title, 0, count, bestIndex, QString(), -1);
        // Capped by the indexes actually returned: a count of 12 with 10 indexes gives 10 entries.
        m_foundCount = qMin<int>(count, int(m_foundIndexes.size()));
        for (int i = 0; i < m_foundCount; ++i) {
            const AlbumRecord rec = GetLoadedAlbum(m_foundIndexes.at(i));
            // best becomes the entry position of bestIndex. If bestIndex is not among the entries
            // shown, best stays 0.
            if (m_foundIndexes.at(i) == bestIndex)
                best = i;
            entries << FormatName(rec.Artist, true) + QStringLiteral(" - ")
                           + FormatName(rec.Album, false) + QStringLiteral(" (")
                           + GetLookupSourceName(rec.ReleaseFlags) + u')';
        }
    } else {
        setWaiting(true);
        if (m_searchSource == kSourceMusicBrainz) {
            int count = 0;
            int mbBest = 0;
            m_mbMatches = MbSearchReleases(artist, album, title, count, mbBest);
            // Cancel may have been pressed, or the window destroyed, during the search. The
            // handler then returns without touching any more state.
            if (!self || m_closing)
                return;
            m_foundCount = qMin<int>(count, int(m_mbMatches.size()));
            // An out-of-range best, for example -1, or 5 with 3 matches, falls back to the first
            // entry.
            best = mbBest >= 0 && mbBest < m_foundCount ? mbBest : 0;
            for (int i = 0; i < m_foundCount; ++i) {
                const MbMatch &m = m_mbMatches.at(i);
                QString entry = FormatName(m.Artist, true) + QStringLiteral(" - ") + FormatName(m.Title, false);
                const QString type = GetLookupSourceName(m.ReleaseFlags);
                // The release type is appended only when its name is not blank.
                if (!numeric::trimBlanks(type).isEmpty())
                    entry += QStringLiteral(" (") + type + u')';
                entries << entry;
            }
        } else {
            int count = 0;
            m_cddbMatches = CddbSearchAlbums(artist, album, count);
            if (!self || m_closing)
                return;
            m_foundCount = qMin<int>(count, int(m_cddbMatches.size()));
            for (int i = 0; i < m_foundCount; ++i)
                entries << m_cddbMatches.at(i).MatchText;
        }
        setWaiting(false);
    }

    if (m_foundCount > 0) {
        // Selecting best runs cmbFound_Click, which for online sources fetches the album; hence
        // the check after it.
        fillFound(entries, best);
        if (!self || m_closing)
            return;
        if (lstPreview->RowCount() > 0)
            lblInfo->setText(GetLangText(8, 1, 11));
    } else {
        lblInfo->clear();
        // With nothing found, cmbFound holds one text entry. Since m_foundCount is 0,
        // cmbFound_Click treats that entry as no album.
        fillFound({GetLangText(8, 1, 12)}, 0);
    }
    cmdSearch->setEnabled(true);
    cmbFound->setEnabled(true);

    // LookupConnFailed was reset at the start of the search, so only failures since then show the
    // error.
    if (online && LookupConnFailed) {
        dialogs::dialogs().message(GetLangText(8, 1, 13), dialogs::Critical, dialogs::OkOnly,
                                   QString(), this);
    } else {
        lblFound->setVisible(true);
        cmbFound->setVisible(true);
    }
}

void frmLookup::cmbFound_Click()
{
    if (m_closing)
        return;
    // Every row's choice is reset before the new album is read, so a failed read leaves all rows
    // without a track.
    m_trackChoice.fill(0);
    m_currentAlbum = AlbumRecord();
    const int i = cmbFound->currentIndex();
    // Only positions inside the found entries are read. The single entry shown when nothing was
    // found leaves the default AlbumRecord.
    if (m_foundCount != 0 && i >= 0 && i < m_foundCount) {
        if (m_searchSource == kSourceBuiltIn && i < m_foundIndexes.size()) {
            m_currentAlbum = GetLoadedAlbum(m_foundIndexes.at(i));
        } else if (m_searchSource != kSourceBuiltIn) {
            const QPointer<frmLookup> self(this);
            setWaiting(true);
            AlbumRecord fetched;
            if (m_searchSource == kSourceMusicBrainz && i < m_mbMatches.size())
                fetched = MbFetchRelease(m_mbMatches.at(i));
            else if (m_searchSource == kSourceCddb && i < m_cddbMatches.size())
                fetched = CddbFetchRecord(m_cddbMatches.at(i));
            // Like the search, the fetch may be interrupted by Cancel or by the window's
            // destruction.
            if (!self || m_closing)
                return;
            setWaiting(false);
            m_currentAlbum = fetched;
        }
    }
    // A record that claims more tracks than it lists would index past its titles.
    m_currentAlbum.TrackCount = qMin(m_currentAlbum.TrackCount, int(m_currentAlbum.Titles.size()));

    if (m_currentAlbum.Valid) {
        const AlbumRecord &a = m_currentAlbum;
        QStringList lines;
        lines << GetLangText(8, 1, 2) + QStringLiteral(": ") + FormatName(a.Artist, true);
        lines << GetLangText(8, 1, 3) + QStringLiteral(": ") + FormatName(a.Album, false);
        lines << GetLangText(8, 1, 14) + QStringLiteral(": ") + GetLookupSourceName(a.ReleaseFlags);
        // The year line is left out when the year is empty or "0".
        if (!a.Year.isEmpty() && a.Year != QLatin1String("0"))
            lines << GetLangText(8, 1, 15) + QStringLiteral(": ") + a.Year;
        lines << QString();
        // tracks starts with the no-track entry, so track n sits at index n in cmbCurrent and
        // index 0 means none, matching m_trackChoice.
        QStringList tracks{GetLangText(8, 1, 0)};
        for (int n = 1; n <= a.TrackCount; ++n) {
            const QString entry = QString::number(n) + QStringLiteral(". ") + FormatName(a.Titles.at(n - 1), false);
            lines << entry;
            tracks << entry;
        }
        txtResult->setPlainText(lines.join(u'\n'));
        {
            const QSignalBlocker block(cmbCurrent);
            cmbCurrent->clear();
            cmbCurrent->addItems(tracks);
        }
        for (int r = 0; r < lstPreview->RowCount() && r < m_trackChoice.size(); ++r) {
            const clsMP3File *file = listedFile(lstPreview->RowID(r));
            if (!file)
                continue;
            const QString track = file->GetTagItem(3, 3);
            const int number = numeric::isNumeric(track) ? ToLong(track) : 0;
            // FindAlbumTrack chooses from the file's tag items (3, 2) and (3, 3). The latter is
            // passed as a number only when it is numeric, otherwise as 0.
            m_trackChoice[r] = FindAlbumTrack(a, file->GetTagItem(3, 2), number);
        }
        // Shows or hides cmbCurrent for the selected row now that the album has changed.
        lstPreview_SelectionChanged();
    } else {
        txtResult->setPlainText(GetLangText(8, 1, 0));
        lblCurrent->setVisible(false);
        cmbCurrent->setVisible(false);
    }
    RefreshTrackPreview();
}

int frmLookup::selectedPreviewRow() const
{
    // Returns the single selected row, or -1 when none or several are selected. For example, rows
    // 1 and 3 selected give -1, which hides the track choice.
    int found = -1;
    for (qint32 r = 0; r < lstPreview->RowCount(); ++r) {
        if (!lstPreview->RowSelected(r))
            continue;
        if (found >= 0)
            return -1;
        found = r;
    }
    return found;
}

void frmLookup::lstPreview_SelectionChanged()
{
    const int row = selectedPreviewRow();
    // The track choice only means something for an album that was read.
    const bool show = row >= 0 && m_foundCount != 0 && m_currentAlbum.Valid && !lstPreview->isHidden();
    lblCurrent->setVisible(show);
    cmbCurrent->setVisible(show);
    // Set under a blocker so that showing a row's choice does not write it back through
    // cmbCurrent_Click.
    if (show && row < m_trackChoice.size() && m_trackChoice.at(row) < cmbCurrent->count()) {
        const QSignalBlocker block(cmbCurrent);
        cmbCurrent->setCurrentIndex(m_trackChoice.at(row));
    }
}

void frmLookup::cmbCurrent_Click()
{
    const int row = selectedPreviewRow();
    if (row < 0 || row >= m_trackChoice.size())
        return;
    // The -1 of an empty combo counts as 0, no track.
    m_trackChoice[row] = qMax(0, cmbCurrent->currentIndex());
    RefreshTrackPreview();
}

void frmLookup::RefreshTrackPreview()
{
    const AlbumRecord &a = m_currentAlbum;
    for (qint32 r = 0; r < lstPreview->RowCount(); ++r) {
        APIRow row = lstPreview->GetRow(r);
        // Rows with fewer than five cells are skipped, because cells 1 to 4 are written.
        if (row.Cells.size() < 5)
            continue;
        const int n = r < m_trackChoice.size() ? m_trackChoice.at(r) : 0;
        // A choice of 0, or one beyond TrackCount, blanks the proposal columns: with TrackCount
        // 10, a choice of 12 shows blank.
        if (!a.Valid || n < 1 || n > a.TrackCount) {
            for (int c = 1; c <= 4; ++c)
                row.Cells[c].Caption.clear();
        } else {
            const TagRecord shown = FormattedTagRecord(trackValues(n), false);
            row.Cells[1].Caption = shown.Artist;
            row.Cells[2].Caption = shown.Album;
            row.Cells[3].Caption = shown.Title;
            row.Cells[4].Caption = shown.Track;
        }
        lstPreview->SetRow(r, row);
    }
    lstPreview->Repaint();
}

TagRecord frmLookup::trackValues(int n) const
{
    const AlbumRecord &a = m_currentAlbum;
    TagRecord values;
    values.Artist = a.Artist;
    // A single is given the replacement album text (8, 1, 16) only while MarkSingles is on.
    const bool single = a.ReleaseFlags == ReleaseFlag::Single && MarkSingles;
    values.Album = single ? GetLangText(8, 1, 16) : a.Album;
    // Both callers keep n within 1..TrackCount, and cmbFound_Click caps TrackCount at the size of
    // Titles, so n - 1 is a valid index.
    values.Title = a.Titles.at(n - 1);
    values.Track = QString::number(n);
    if (!numeric::trimBlanks(a.Year).isEmpty())
        values.Year = a.Year;
    return values;
}

void frmLookup::cmdOK_Click()
{
    if (m_waiting || m_closing)
        return;
    const AlbumRecord &a = m_currentAlbum;
    // Rows without a file, or without a track in 1..TrackCount, are left as they are. An invalid
    // album writes nothing, but the dialog still refreshes and closes.
    for (qint32 r = 0; a.Valid && r < lstPreview->RowCount() && r < m_trackChoice.size(); ++r) {
        const int n = m_trackChoice.at(r);
        clsMP3File *file = listedFile(lstPreview->RowID(r));
        if (!file || n < 1 || n > a.TrackCount)
            continue;
        file->DataSource = DataSource::Lookup;
        const TagRecord values = trackValues(n);
        // Covers the items from Artist through Year in TagItem order, each read from the TagRecord
        // by GetRecordItem.
        for (int item = TagItem::Artist; item <= TagItem::Year; ++item) {
            // An album without a year says nothing about the file's year.
            if (item != TagItem::Year || !values.Year.isEmpty())
                file->SetParsedTagItem(item, GetRecordItem(values, item));
        }
        file->FormatTag(false);
    }
    // The main window's refresh runs before the unload, and then the dialog ends Accepted.
    if (m_updateSelectedRows)
        m_updateSelectedRows();
    Form_Unload();
    done(QDialog::Accepted);
}

void frmLookup::cmdCancel_Click()
{
    // While waiting, a handler further up the stack is inside a request, and done alone would
    // return control into it.
    if (m_waiting) {
        // The interrupted handler sees this and ends quietly; any request it still makes is
        // cancelled as it starts.
        m_closing = true;
        m_cancelPump->start();
    }
    Form_Unload();
    done(QDialog::Rejected);
}

// Escape and the close box end the same way as Cancel.
void frmLookup::reject()
{
    cmdCancel_Click();
}

bool frmLookup::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into the list of albums found is swallowed (focus keys still move on).
    if (watched == cmbFound && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true eats every key press except Tab and Backtab.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    return QDialog::eventFilter(watched, event);
}
