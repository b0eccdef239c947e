// Every setting the dialog edits, between the settings and the controls.  The controls are
// read into a copy of the settings first and the copy is put in force at once, so nothing is
// half applied when the database load that may follow runs its own event loop.
#include "options/frmoptions.h"
#include "options/settingsrules.h"

#include "batch/ui/frmprogress.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "lookup/internaldb.h"
#include "platform/numeric.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace settingsrules;

namespace {

// The settings the dialog edits, as one value.
struct EditedSettings {
    NameFormatRecord nameFormat;
    int trackNumberForm;
    bool useReplaceList;
    QList<ReplacePair> replaceList;
    CaseRuleRecord caseRule;
    bool useInternalDB, markSingles;
    int id3v2WriteMode, id3v2Version;
    bool clearID3v2, unicodeTags;
    int id3v1WriteMode;
    bool updateReadOnly;
    NamingFormat fileNaming;
    FolderFormat folderNaming;
    std::array<bool, 9> visibleColumns;
    bool autoSizeColumns;
    std::array<int, 11> columnOrder;
    bool previewAfterAdd, previewBeforeTag;
    int connectionMode;
    QString proxyServer, proxyPort, proxyUser, proxyPassword, freedb2Server, freedb2Path;
    bool autoSelectAlbum, autoOnlineLookup;
    int autoOnlineSource;
    bool confirmAutoLookup, duplicateMode;
    QString duplicateFolder;
    bool useVANaming;
    int vaFolderMode;
    std::array<int, 3> vaFolderItems;
    QString vaFolderPattern;
    NamingFormat vaFileNaming;

    // The aggregate lists the globals in the order of the fields, so adding a field means adding
    // its global at the matching place here and in putInForce.
    static EditedSettings current()
    {
        return {NameFormat, TrackNumberForm, UseReplaceList, ReplaceList, CaseRule, UseInternalDB,
                MarkSingles, ID3v2WriteMode, ID3v2Version, ClearID3v2, UnicodeTags, ID3v1WriteMode,
                UpdateReadOnly, FileNaming, FolderNaming, VisibleColumns, AutoSizeColumns,
                ColumnOrder, PreviewAfterAdd, PreviewBeforeTag, ConnectionMode, ProxyServer,
                ProxyPort, ProxyUser, ProxyPassword, Freedb2Server, Freedb2Path, AutoSelectAlbum,
                AutoOnlineLookup, AutoOnlineSource, ConfirmAutoLookup, DuplicateMode,
                DuplicateFolder, UseVANaming, VAFolderMode, VAFolderItems, VAFolderPattern,
                VAFileNaming};
    }

    // Writes every field back to its global in one pass, with no event processing in between, so
    // readers never see a half-applied set.
    void putInForce() const
    {
        NameFormat = nameFormat;
        TrackNumberForm = trackNumberForm;
        UseReplaceList = useReplaceList;
        ReplaceList = replaceList;
        CaseRule = caseRule;
        UseInternalDB = useInternalDB;
        MarkSingles = markSingles;
        ID3v2WriteMode = id3v2WriteMode;
        ID3v2Version = id3v2Version;
        ClearID3v2 = clearID3v2;
        UnicodeTags = unicodeTags;
        ID3v1WriteMode = id3v1WriteMode;
        UpdateReadOnly = updateReadOnly;
        FileNaming = fileNaming;
        FolderNaming = folderNaming;
        VisibleColumns = visibleColumns;
        AutoSizeColumns = autoSizeColumns;
        ColumnOrder = columnOrder;
        PreviewAfterAdd = previewAfterAdd;
        PreviewBeforeTag = previewBeforeTag;
        ConnectionMode = connectionMode;
        ProxyServer = proxyServer;
        ProxyPort = proxyPort;
        ProxyUser = proxyUser;
        ProxyPassword = proxyPassword;
        Freedb2Server = freedb2Server;
        Freedb2Path = freedb2Path;
        AutoSelectAlbum = autoSelectAlbum;
        AutoOnlineLookup = autoOnlineLookup;
        AutoOnlineSource = autoOnlineSource;
        ConfirmAutoLookup = confirmAutoLookup;
        DuplicateMode = duplicateMode;
        DuplicateFolder = duplicateFolder;
        UseVANaming = useVANaming;
        VAFolderMode = vaFolderMode;
        VAFolderItems = vaFolderItems;
        VAFolderPattern = vaFolderPattern;
        VAFileNaming = vaFileNaming;
    }
};

// Widens a radio button group to QAbstractButton pointers, the form fillOptions and readOptions
// take.
template <size_t N>
std::array<QAbstractButton *, N> buttons(const std::array<QRadioButton *, N> &group)
{
    std::array<QAbstractButton *, N> all {};
    for (size_t i = 0; i < N; ++i)
        all[i] = group[i];
    return all;
}

// Each table gives, in button order, the setting value that button stands for.
constexpr int kArtistStyles[] = {0, 1};
constexpr int kFileModes[] = {0, 1, 2};
constexpr int kFolderModes[] = {0, 1, 2, 3};
// The third connection button stores 3 and the fourth stores -1, so the value 2 is never chosen
// from the dialog.
constexpr int kConnectionModes[] = {0, 1, 3, -1};
// The order is reversed: the first duplicate button stands for 1, which the transfer code maps to
// true.
constexpr int kDuplicateModes[] = {1, 0};
constexpr int kVAFolderModes[] = {2, 3};

} // namespace

void frmOptions::OptionsToControls()
{
    // While the flag is set, mark writes false and RefreshOptionsPage returns at once, so filling
    // neither marks changes nor runs page rules.
    m_state.IsFilling = true;
    fillCheck(chkTrim, NameFormat.TrimSpaces);
    fillSwitchedCombo(chkBrackHandle, cmbBrackets, NameFormat.BracketMode);
    fillSwitchedCombo(chkFormatTNR, cmbTNR, TrackNumberForm);
    fillOptions(buttons(optArtName), kArtistStyles, NameFormat.ArtistStyle);
    fillCheck(chkReplace, UseReplaceList);
    lstReplace->clear();
    // Replace list edits work on this draft; ControlsToOptions copies it into the settings.
    m_state.ReplaceDraft = ReplaceList;
    for (const ReplacePair &pair : std::as_const(m_state.ReplaceDraft))
        lstReplace->addItem(FormatReplaceEntry(pair));
    fillCombo(cmbFirst, CaseRule.FirstLetter);
    fillCombo(cmbFollow, CaseRule.OtherLetters);
    fillTwoEntries(cmbApply, 0, CaseRule.EveryWord);
    fillCheck(chkUseDB, UseInternalDB);
    fillCheck(chkAltSingle, MarkSingles);
    showDatabaseInfo();
    fillCombo(cmbV2Mode, ID3v2WriteMode);
    fillCombo(cmbV2Vers, ID3v2Version);
    fillCombo(cmbV1Mode, ID3v1WriteMode);
    fillCheck(chkClearTag, ClearID3v2);
    fillCheck(chkTagUnicode, UnicodeTags);
    fillCheck(chkUpdateRdOnly, UpdateReadOnly);
    fillOptions(buttons(optRename), kFileModes, FileNaming.Mode);
    for (size_t i = 0; i < cmbWrite.size(); ++i)
        fillCombo(cmbWrite[i], FileNaming.Items[i]);
    fillText(txtUserFile, FileNaming.Pattern);
    fillTwoEntries(cmbTagMissing, 1, FileNaming.SkipEmpty);
    fillOptions(buttons(optDest), kFolderModes, FolderNaming.Mode);
    for (size_t i = 0; i < cmbFolderWrite.size(); ++i)
        fillCombo(cmbFolderWrite[i], FolderNaming.Items[i]);
    fillText(txtUserFolder, FolderNaming.Pattern);
    fillText(txtDestFolder, FolderNaming.BaseFolder);
    fillCheck(chkCopyFiles, FolderNaming.CopyFiles);
    for (size_t i = 0; i < chkDispCol.size(); ++i)
        fillCheck(chkDispCol[i], VisibleColumns[i]);
    fillCheck(chkAutoSize, AutoSizeColumns);
    // Column positions are edited as a working copy and read back whole.
    m_state.ColumnPositions = ColumnOrder;
    fillCheck(chkPreview, PreviewAfterAdd);
    fillCheck(chkTagPreview, PreviewBeforeTag);
    fillOptions(buttons(chkConnection), kConnectionModes, ConnectionMode);
    fillText(txtProxy, ProxyServer);
    fillText(txtProxyPort, ProxyPort);
    fillText(txtProxyUser, ProxyUser);
    fillText(txtProxyPass, ProxyPassword);
    fillText(txtfreedb2Server, Freedb2Server);
    fillText(txtfreedb2URL, Freedb2Path);
    fillCheck(chkAutofreedb, AutoSelectAlbum);
    fillCheck(chkAutoOnline, AutoOnlineLookup);
    fillCombo(cmbAutoOnlineDB, AutoOnlineSource);
    fillCheck(chkDisplayNote, ConfirmAutoLookup);
    // True is the first button; False the second.
    fillOptions(buttons(chkDuplicate), kDuplicateModes, DuplicateMode ? 1 : 0);
    fillText(txtDestDupl, DuplicateFolder);
    fillCheck(chkUseVANaming, UseVANaming);
    // Item levels are code 2; every other code shows the pattern.
    fillOptions(buttons(optVADest), kVAFolderModes, VAFolderMode == 2 ? 2 : 3);
    for (size_t i = 0; i < cmbVAFolderWrite.size(); ++i)
        fillCombo(cmbVAFolderWrite[i], VAFolderItems[i]);
    fillText(txtVAUserFolder, VAFolderPattern);
    // The label gets the raw text here; the page rules later shorten it to fit.
    lblVADestFolder->setText(FolderNaming.BaseFolder);
    fillOptions(buttons(optVARename), kFileModes, VAFileNaming.Mode);
    for (size_t i = 0; i < cmbVAWrite.size(); ++i)
        fillCombo(cmbVAWrite[i], VAFileNaming.Items[i]);
    fillText(txtVAUserFile, VAFileNaming.Pattern);
    fillTwoEntries(cmbVATagMissing, 1, VAFileNaming.SkipEmpty);
    // Only after this are control signals treated as user changes.
    m_state.IsFilling = false;
}

void frmOptions::showDatabaseInfo()
{
    // Both values start from the same "none" text, which stays when no database is loaded or the
    // file has no albums.
    const QString none = GetLangText(10, 16, 21);
    QString albums = none;
    QString date = none;
    if (IsInternalDBLoaded()) {
        int32_t artistCount = 0;
        int32_t albumCount = 0;
        QString header;
        GetInternalDBInfo(artistCount, albumCount, header);
        if (albumCount > 0)
            albums = QString::number(albumCount);
        // Only a release text of eight digits is a date: anything else from the file would be
        // shown cut into pieces that mean nothing.
        bool digits = header.size() == 8;
        for (QChar c : header)
            digits = digits && c >= u'0' && c <= u'9';
        if (digits)
            date = header.left(4) + u'-' + header.mid(4, 2) + u'-' + header.right(2);
    }
    // Resized after each text change, so a longer translation is not clipped.
    lblNrAlbums->setText(GetLangText(10, 16, 20) + u' ' + albums);
    lblNrAlbums->adjustSize();
    lblRelDate->setText(GetLangText(10, 16, 22) + u' ' + date);
    lblRelDate->adjustSize();
}

// Builds the new settings from a copy of those in force. Each reader is handed the value in force
// as its last argument, so a control that yields nothing keeps the old value.
void frmOptions::ControlsToOptions()
{
    EditedSettings s = EditedSettings::current();
    s.nameFormat.TrimSpaces = readCheck(chkTrim);
    s.nameFormat.BracketMode = readSwitchedCombo(chkBrackHandle, cmbBrackets, s.nameFormat.BracketMode);
    s.trackNumberForm = readSwitchedCombo(chkFormatTNR, cmbTNR, s.trackNumberForm);
    s.nameFormat.ArtistStyle = readOptions(buttons(optArtName), kArtistStyles, s.nameFormat.ArtistStyle);
    s.useReplaceList = readCheck(chkReplace);
    // The draft holds any list edits; the list widget only displays it.
    s.replaceList = m_state.ReplaceDraft;
    s.caseRule.FirstLetter = readCombo(cmbFirst, s.caseRule.FirstLetter);
    s.caseRule.OtherLetters = readCombo(cmbFollow, s.caseRule.OtherLetters);
    s.caseRule.EveryWord = readTwoEntries(cmbApply, 0, s.caseRule.EveryWord);
    s.useInternalDB = readCheck(chkUseDB);
    s.markSingles = readCheck(chkAltSingle);
    s.id3v2WriteMode = readCombo(cmbV2Mode, s.id3v2WriteMode);
    s.id3v2Version = readCombo(cmbV2Vers, s.id3v2Version);
    s.clearID3v2 = readCheck(chkClearTag);
    s.unicodeTags = readCheck(chkTagUnicode);
    s.id3v1WriteMode = readCombo(cmbV1Mode, s.id3v1WriteMode);
    s.updateReadOnly = readCheck(chkUpdateRdOnly);
    s.fileNaming.Mode = readOptions(buttons(optRename), kFileModes, s.fileNaming.Mode);
    for (size_t i = 0; i < cmbWrite.size(); ++i)
        s.fileNaming.Items[i] = readCombo(cmbWrite[i], s.fileNaming.Items[i]);
    // The typed patterns and folders go through the settingsrules helpers before being stored.
    s.fileNaming.Pattern = filePatternSetting(readText(txtUserFile));
    s.fileNaming.SkipEmpty = readTwoEntries(cmbTagMissing, 1, s.fileNaming.SkipEmpty);
    s.folderNaming.Mode = readOptions(buttons(optDest), kFolderModes, s.folderNaming.Mode);
    for (size_t i = 0; i < cmbFolderWrite.size(); ++i)
        s.folderNaming.Items[i] = readCombo(cmbFolderWrite[i], s.folderNaming.Items[i]);
    s.folderNaming.BaseFolder = baseFolderSetting(readText(txtDestFolder));
    s.folderNaming.Pattern = folderPatternSetting(readText(txtUserFolder));
    s.folderNaming.CopyFiles = readCheck(chkCopyFiles);
    for (size_t i = 0; i < chkDispCol.size(); ++i)
        s.visibleColumns[i] = readCheck(chkDispCol[i]);
    s.autoSizeColumns = readCheck(chkAutoSize);
    s.columnOrder = m_state.ColumnPositions;
    s.previewAfterAdd = readCheck(chkPreview);
    s.previewBeforeTag = readCheck(chkTagPreview);
    s.connectionMode = readOptions(buttons(chkConnection), kConnectionModes, s.connectionMode);
    s.proxyServer = readText(txtProxy);
    s.proxyPort = readText(txtProxyPort);
    s.proxyUser = readText(txtProxyUser);
    s.proxyPassword = readText(txtProxyPass);
    s.freedb2Server = readText(txtfreedb2Server);
    s.freedb2Path = readText(txtfreedb2URL);
    s.autoSelectAlbum = readCheck(chkAutofreedb);
    s.autoOnlineLookup = readCheck(chkAutoOnline);
    s.autoOnlineSource = readCombo(cmbAutoOnlineDB, s.autoOnlineSource);
    s.confirmAutoLookup = readCheck(chkDisplayNote);
    // The duplicate option is read as its button code and turned back into a bool: code 1 is true.
    s.duplicateMode = readOptions(buttons(chkDuplicate), kDuplicateModes, s.duplicateMode ? 1 : 0) == 1;
    s.duplicateFolder = baseFolderSetting(readText(txtDestDupl));
    s.useVANaming = readCheck(chkUseVANaming);
    s.vaFolderMode = readOptions(buttons(optVADest), kVAFolderModes, s.vaFolderMode);
    for (size_t i = 0; i < cmbVAFolderWrite.size(); ++i)
        s.vaFolderItems[i] = readCombo(cmbVAFolderWrite[i], s.vaFolderItems[i]);
    s.vaFolderPattern = readText(txtVAUserFolder);
    s.vaFileNaming.Mode = readOptions(buttons(optVARename), kFileModes, s.vaFileNaming.Mode);
    for (size_t i = 0; i < cmbVAWrite.size(); ++i)
        s.vaFileNaming.Items[i] = readCombo(cmbVAWrite[i], s.vaFileNaming.Items[i]);
    s.vaFileNaming.Pattern = filePatternSetting(readText(txtVAUserFile));
    s.vaFileNaming.SkipEmpty = readTwoEntries(cmbVATagMissing, 1, s.vaFileNaming.SkipEmpty);
    // Everything is in force before the database load, which may run its own event loop.
    s.putInForce();

    // The database is loaded only when it is switched on and not already present; turning it off
    // does not unload it.
    if (UseInternalDB && !IsInternalDBLoaded()) {
        loadInternalDB();
        // Artists take the database's spelling: every file is formatted again.
        m_state.TagsChanged = true;
    }
    // The internet client may not exist; when it does, it is given the connection settings again
    // on every apply.
    if (InternetClient)
        InternetClient->Initialize(ConnectionMode, ProxyServer, ProxyPort, ProxyUser, ProxyPassword);
}

// Loads the internal database through the host's callback when one is set; otherwise the shared
// progress window loads it while it is shown.
void frmOptions::loadInternalDB()
{
    if (m_host.loadInternalDB) {
        m_host.loadInternalDB();
        return;
    }
    frmProgress &progress = frmProgress::instance();
    progress.ProgressLoadInternalDB();
    progress.Show();
}
