// The user's settings: process-wide values, set to their defaults by SetDefaultOptions, read
// from options.dat at start-up and written back when the main window closes.  Every other
// part of the program reads them directly under these names.
#pragma once

#include <QList>
#include <QString>

#include <array>

struct NameFormatRecord {
    bool TrimSpaces;
    int ArtistStyle; // 0 article in front, 1 article behind a comma
    int BracketMode; // -1 off, 0 add missing brackets, 1 remove unmatched, 2 remove all
};

struct CaseRuleRecord {
    int FirstLetter;  // 0 upper, 1 lower, 2 unchanged
    int OtherLetters; // same codes
    bool EveryWord;
};

// A file-naming rule.
struct NamingFormat {
    int Mode; // 0 no renaming, 1 item list, 2 pattern
    std::array<int, 4> Items; // item codes 0-6, -1 none
    QString Pattern; // "%1".."%7" stand for items 0-6
    bool SkipEmpty;
};

// The folder-naming rule.
struct FolderFormat {
    int Mode; // 0 keep the folder, 1 one base folder, 2 item levels, 3 pattern
    std::array<int, 4> Items; // item codes 0, 1, 4, 5, 6, -1 none
    QString Pattern; // "%1" Artist, "%2" Album, "%3" Year, "%4" disc number, "%5" Genre
    QString BaseFolder;
    bool CopyFiles;
};

struct ReplacePair {
    QString Find;
    QString Replace;
    bool operator==(const ReplacePair &) const = default;
};

struct NoiseWord {
    QString Word;
    int Contexts; // bit set
};

extern NameFormatRecord NameFormat;          // [a1] [a2] [a3]
extern int TrackNumberForm;                  // [a4] -1 unchanged, 0 two digits, 1 no leading zero
extern bool UseReplaceList;                  // [b1]
extern QList<ReplacePair> ReplaceList;       // [b2]
extern CaseRuleRecord CaseRule;              // [c1] [c2] [c3]
extern bool UseInternalDB;                   // [d1]
extern bool MarkSingles;                     // [d3]
extern int ID3v2WriteMode;                   // [e1] 0 write, 1 keep unchanged, 2 remove
extern int ID3v2Version;                     // [e2] 3 or 4
extern bool ClearID3v2;                      // [e3]
extern bool UnicodeTags;                     // [e4]
extern int ID3v1WriteMode;                   // [e5] 0 write, 1 keep unchanged, 2 remove
extern bool UpdateReadOnly;                  // [e6]
extern NamingFormat FileNaming;              // [e7] [e8] [e9] [e10]
extern FolderFormat FolderNaming;            // [f1] [f2] [f3] [f4] [f5]
extern std::array<bool, 9> VisibleColumns;   // [g1] element n is grid column n + 2
extern bool AutoSizeColumns;                 // [g2]
extern std::array<int, 11> ColumnOrder;      // [g3]
extern bool PreviewAfterAdd;                 // [g4]
extern bool PreviewBeforeTag;                // [g5]
extern int ConnectionMode;                   // [h1] 0 system, 1 direct, 3 named proxy, -1 none
extern QString ProxyServer;                  // [h2]
extern QString ProxyPort;                    // [h3]
extern QString ProxyUser;                    // [h4]
extern QString ProxyPassword;                // [h5] kept in the secret store, never in the file
extern QString Freedb2Server;                // [h6]
extern QString Freedb2Path;                  // [h7]
extern bool AutoSelectAlbum;                 // [h8]
extern bool AutoOnlineLookup;                // [h9]
extern int AutoOnlineSource;                 // [h10]
extern bool ConfirmAutoLookup;               // [h11]
extern bool DuplicateMode;                   // [i1] True numbered names, False DuplicateFolder
extern QString DuplicateFolder;              // [i2]
extern bool FirstStart;                      // [j1]
extern bool UseVANaming;                     // [k1]
extern int VAFolderMode;                     // [k2] 2 item levels, 3 pattern
extern std::array<int, 3> VAFolderItems;     // [k3] item codes 1, 4, 5, 6, -1
extern QString VAFolderPattern;              // [k4]
extern NamingFormat VAFileNaming;            // [l1] [l2] [l3] [l4]

// The noise-word table: fixed, 29 entries, never saved.
extern QList<NoiseWord> NoiseWords;

// Where the proxy password is kept between runs.  Without one it lives for the session only.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // False when there is no store or it failed; value is then untouched.
    virtual bool readPassword(QString &value) = 0;
    // An empty value removes the stored password.
    virtual bool writePassword(const QString &value) = 0;
};

// The store LoadOptions and SaveOptions use; none by default (session-only password).
void setSecretStore(SecretStore *store);

// What loading found.  A file the next save would not give back whole (an item that could
// not be read, a value the program does not know, a cut line, no setting at all) is damaged:
// what could be read is used, and the file itself is set aside before any save replaces it.
struct OptionsLoad {
    bool existed = false;  // there was a file, so this is no first start
    bool damaged = false;
    // A damaged file's new name (options.dat.bad, else options.dat.bad.2 and so on: an older
    // one is never replaced).  "" when it could not be renamed: it then stays where it is and
    // no save of this run replaces it.
    QString setAsideAs;
};

void SetDefaultOptions();
// Defaults, then options.dat of the configuration folder over them.
OptionsLoad LoadOptions();
// Writes every setting to options.dat of the configuration folder; false when it failed.
bool SaveOptions();
// Whether saves to options.dat of the configuration folder are held back, because a damaged
// file there could not be set aside (start-up told the user so).
bool OptionsSaveHeldBack();

// The same on a given file (tests, and the program through the two above).
OptionsLoad LoadOptionsFrom(const QString &path);
bool SaveOptionsTo(const QString &path);
