// The fourteen pages: every control with its place (twips inside its frame), its text from
// section 10 of the text table, the entries of its list with their codes, the controls that
// follow a label of the language's width, and the page tree.
#include "options/frmoptions.h"
#include "options/optionsline.h"

#include "core/langtable.h"
#include "platform/gui/windowlook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Kind decides the widget buildPages makes for an entry. All four label kinds become a QLabel:
// only Label wraps its words, while FitLabel, BoldLabel and LinkLabel take the size of their text
// later. BoldLabel gets the bold font; LinkLabel is drawn blue with a pointing cursor. Line
// becomes an OptionsLine, and Picture a QLabel that shows a pixmap.
enum Kind { Label, FitLabel, BoldLabel, LinkLabel, Check, Option, DropDown, Text, List, Button, Line, Picture };

// One control: its frame, name, kind and place in twips (a line: its two end points), and its
// text (10, group, index) at load; group -1: none.
struct ControlSpec {
    // Index into fraProp, 0 to 13, in the order of the page comments in kControls; for example 0
    // is the "for" page and 13 the "aut" page.
    int frame;
    // Becomes the widget's objectName. The BIND macros find members by this exact string, and
    // arrays as "name(i)" with i counted from 0. fillPageTexts also looks controls up by it, so a
    // misspelt name leaves a member unbound.
    const char *name;
    Kind kind;
    // Twips relative to the frame, turned into pixels by windowlook::rect. For a Line, (x, y) and
    // (w, h) are its two end points: they go to OptionsLine one by one, and no geometry is set
    // from them.
    int x, y, w, h;
    // When group is not kNone, fillPageTexts gives the control the text GetLangText(10, group,
    // index) each time it runs. Entries left at the default get their text elsewhere in
    // fillPageTexts, or none at all.
    int group = -1;
    int index = 0;
};

// Matches the default of ControlSpec::group; fillPageTexts skips every entry whose group equals
// it.
constexpr int kNone = -1;

// Page by page, rows from top to bottom.
const ControlSpec kControls[] = {
    // for
    {0, "chkTrim", Check, 240, 420, 6315, 435, 1, 1},
    {0, "cmbBrackets", DropDown, 3060, 960, 3015, 315},
    {0, "chkBrackHandle", Check, 240, 1020, 2655, 195, 1, 2},
    {0, "cmbTNR", DropDown, 3060, 1380, 3015, 315},
    {0, "chkFormatTNR", Check, 240, 1440, 2655, 195, 1, 6},
    {0, "lblX(0)", FitLabel, 240, 2220, 1560, 195, 1, 9},
    {0, "optArtName(0)", Option, 240, 2580, 6435, 255, 1, 10},
    {0, "optArtName(1)", Option, 240, 2880, 6435, 255, 1, 11},
    // rep
    {1, "lblX(1)", FitLabel, 240, 420, 3165, 195, 2, 1},
    {1, "lblX(2)", Label, 240, 840, 4995, 375, 2, 2},
    {1, "chkReplace", Check, 240, 1500, 5115, 195, 2, 3},
    {1, "lstReplace", List, 240, 1800, 3795, 2985},
    {1, "cmdDelete", Button, 4800, 2580, 855, 555, 2, 4},
    {1, "cmdAdd", Button, 4800, 3240, 855, 555, 2, 5},
    // cas
    {2, "cmbFirst", DropDown, 2340, 360, 2115, 315},
    {2, "lblX(3)", FitLabel, 240, 420, 720, 195, 3, 1},
    {2, "cmbFollow", DropDown, 2340, 780, 2115, 315},
    {2, "lblX(4)", FitLabel, 240, 840, 1170, 195, 3, 5},
    {2, "cmbApply", DropDown, 2340, 1200, 2115, 315},
    {2, "lblX(5)", FitLabel, 240, 1260, 615, 195, 3, 6},
    {2, "Line1", Line, 240, 1860, 6720, 1860},
    {2, "txtSample", Text, 1920, 2220, 3255, 285, 3, 10},
    {2, "lblX(6)", FitLabel, 240, 2280, 870, 195, 3, 9},
    {2, "lblX(7)", FitLabel, 240, 2640, 855, 195, 3, 11},
    {2, "lblSample", FitLabel, 1920, 2640, 675, 195},
    // tag
    {3, "cmbV1Mode", DropDown, 1740, 420, 1695, 315},
    {3, "lblX(8)", BoldLabel, 240, 480, 975, 195, 4, 1},
    {3, "Line4", Line, 240, 960, 6720, 960},
    {3, "cmbV2Mode", DropDown, 1740, 1200, 1695, 315},
    {3, "lblX(9)", BoldLabel, 240, 1260, 975, 195, 4, 5},
    {3, "chkClearTag", Check, 480, 1680, 6135, 615, 4, 6},
    {3, "cmbV2Vers", DropDown, 2640, 2400, 795, 315},
    {3, "lblV2Vers", FitLabel, 480, 2460, 2025, 195, 4, 7},
    {3, "lblV2Info", Label, 480, 2700, 6120, 645, 4, 8},
    {3, "chkTagUnicode", Check, 480, 3240, 5655, 675, 4, 9},
    {3, "Line5", Line, 240, 4020, 6720, 4020},
    {3, "chkUpdateRdOnly", Check, 240, 4320, 6435, 195, 4, 10},
    // fol
    {4, "optDest(0)", Option, 240, 300, 6495, 435, 5, 1},
    {4, "optDest(1)", Option, 240, 720, 6435, 435, 5, 2},
    {4, "optDest(2)", Option, 240, 1140, 6435, 435, 5, 3},
    {4, "cmbFolderWrite(0)", DropDown, 540, 1620, 1155, 315},
    {4, "cmbFolderWrite(1)", DropDown, 1980, 1620, 1155, 315},
    {4, "cmbFolderWrite(2)", DropDown, 3420, 1620, 1155, 315},
    {4, "cmbFolderWrite(3)", DropDown, 4860, 1620, 1155, 315},
    // The level connectors slant like the "/" that separates levels.
    {4, "LineSepB(0)", Line, 1800, 1860, 1860, 1680},
    {4, "LineSepB(1)", Line, 3240, 1860, 3300, 1680},
    {4, "LineSepB(2)", Line, 4680, 1860, 4740, 1680},
    {4, "optDest(3)", Option, 240, 1980, 6435, 435, 5, 4},
    {4, "txtUserFolder", Text, 540, 2400, 6135, 285},
    {4, "lblUserFolderInfo", Label, 540, 2760, 6090, 435, 5, 5},
    {4, "Line6", Line, 240, 3300, 6720, 3300},
    {4, "lblDestFolder", FitLabel, 240, 3600, 1275, 195, 5, 12},
    {4, "txtDestFolder", Text, 240, 3900, 5895, 285},
    {4, "cmdDestFolder", Button, 6300, 3900, 375, 285},
    {4, "chkCopyFiles", Check, 240, 4320, 6435, 495, 5, 14},
    // col
    {5, "lblX(10)", Label, 240, 420, 6495, 435, 6, 1},
    {5, "chkDispCol(0)", Check, 240, 900, 1755, 255},
    {5, "chkDispCol(3)", Check, 2160, 900, 1695, 255},
    {5, "chkDispCol(6)", Check, 4020, 900, 2115, 255},
    {5, "chkDispCol(1)", Check, 240, 1200, 1815, 255},
    {5, "chkDispCol(4)", Check, 2160, 1200, 1635, 255},
    {5, "chkDispCol(7)", Check, 4020, 1200, 2055, 255},
    {5, "chkDispCol(2)", Check, 240, 1500, 1695, 255},
    {5, "chkDispCol(5)", Check, 2160, 1500, 1755, 255},
    {5, "chkDispCol(8)", Check, 4020, 1500, 2115, 255},
    {5, "Line2", Line, 240, 1920, 6720, 1920},
    {5, "Line3", Line, 3720, 1920, 3720, 4680},
    {5, "lblX(11)", Label, 240, 2100, 3315, 255, 6, 2},
    {5, "chkPreview", Check, 4020, 2220, 2595, 735, 6, 5},
    {5, "lstColOrder", List, 240, 2400, 2415, 2205},
    {5, "chkTagPreview", Check, 4020, 3000, 2595, 735, 6, 6},
    {5, "cmdOrderUp", Button, 2880, 3120, 495, 435},
    {5, "cmdOrderDown", Button, 2880, 3540, 495, 435},
    {5, "chkAutoSize", Check, 4020, 3780, 2835, 735, 6, 7},
    // con
    {6, "lblX(12)", Label, 240, 420, 6420, 675, 7, 1},
    {6, "chkConnection(3)", Option, 240, 1200, 5295, 255, 7, 2},
    {6, "chkConnection(0)", Option, 240, 1500, 6075, 255, 7, 3},
    {6, "chkConnection(1)", Option, 240, 1800, 4635, 255, 7, 4},
    {6, "chkConnection(2)", Option, 240, 2100, 4155, 255, 7, 5},
    {6, "txtProxy", Text, 1800, 2460, 2895, 285},
    {6, "txtProxyPort", Text, 5640, 2460, 1095, 285},
    {6, "lblProxy", FitLabel, 540, 2490, 1035, 195, 7, 6},
    {6, "lblProxyPort", FitLabel, 4980, 2490, 330, 195, 7, 9},
    {6, "txtProxyUser", Text, 1800, 2820, 2895, 285},
    {6, "lblProxyUser", FitLabel, 540, 2850, 375, 195, 7, 7},
    {6, "txtProxyPass", Text, 1800, 3180, 2895, 285},
    {6, "lblProxyPass", FitLabel, 540, 3210, 735, 195, 7, 8},
    {6, "lblX(13)", Label, 240, 3660, 6465, 435, 7, 10},
    {6, "cmdTestConnection", Button, 240, 4380, 2295, 375, 7, 11},
    {6, "lblX(14)", Label, 2700, 4380, 3570, 435, 7, 12},
    // ren
    {7, "optRename(0)", Option, 240, 420, 6375, 195, 8, 1},
    {7, "optRename(1)", Option, 240, 840, 6435, 195, 8, 2},
    {7, "cmbWrite(0)", DropDown, 480, 1200, 1155, 315},
    {7, "cmbWrite(1)", DropDown, 1860, 1200, 1155, 315},
    {7, "cmbWrite(2)", DropDown, 3240, 1200, 1155, 315},
    {7, "cmbWrite(3)", DropDown, 4620, 1200, 1155, 315},
    {7, "LineSep(0)", Line, 1680, 1380, 1800, 1380},
    {7, "LineSep(1)", Line, 3060, 1380, 3180, 1380},
    {7, "LineSep(2)", Line, 4440, 1380, 4560, 1380},
    {7, "cmbTagMissing", DropDown, 3060, 1680, 2715, 315},
    {7, "lblTagMissing", FitLabel, 480, 1740, 2415, 195, 8, 11},
    {7, "optRename(2)", Option, 240, 2280, 6495, 195, 8, 14},
    {7, "txtUserFile", Text, 480, 2580, 6255, 285},
    {7, "lblUserFileInfo(0)", FitLabel, 480, 3000, 735, 195},
    {7, "lblUserFileInfo(3)", FitLabel, 2100, 3000, 1380, 195},
    {7, "lblUserFileInfo(6)", FitLabel, 4140, 3000, 825, 195},
    {7, "lblUserFileInfo(1)", FitLabel, 480, 3240, 825, 195},
    {7, "lblUserFileInfo(4)", FitLabel, 2100, 3240, 720, 195},
    {7, "lblUserFileInfo(2)", FitLabel, 480, 3480, 690, 195},
    {7, "lblUserFileInfo(5)", FitLabel, 2100, 3480, 1185, 195},
    // dup
    {8, "lblX(15)", FitLabel, 240, 420, 3615, 195, 9, 1},
    {8, "chkDuplicate(0)", Option, 240, 900, 6435, 255, 9, 2},
    {8, "chkDuplicate(1)", Option, 240, 1260, 6435, 255, 9, 3},
    {8, "lblDestDupl", FitLabel, 240, 1920, 2505, 195, 9, 4},
    {8, "txtDestDupl", Text, 240, 2220, 6015, 285},
    {8, "cmdDestDupl", Button, 6360, 2220, 375, 285},
    // ana
    {9, "lblX(16)", Label, 240, 420, 6540, 615, 10, 1},
    {9, "chkUseDB", Check, 240, 1140, 6075, 435, 10, 2},
    {9, "chkAltSingle", Check, 240, 1680, 6315, 615, 10, 3},
    {9, "Line7", Line, 240, 2580, 6720, 2580},
    {9, "lblX(17)", BoldLabel, 240, 2940, 2370, 195, 10, 4},
    {9, "lblNrAlbums", FitLabel, 240, 3240, 825, 195},
    {9, "lblRelDate", FitLabel, 240, 3540, 765, 195},
    {9, "Line8", Line, 240, 4200, 6720, 4200},
    {9, "lblX(18)", FitLabel, 240, 4500, 795, 195, 10, 5},
    {9, "lblLink", LinkLabel, 1140, 4500, 1665, 195, 10, 6},
    {9, "lblX(19)", FitLabel, 2880, 4500, 2310, 195, 10, 7},
    // vaf
    {10, "lblX(20)", Label, 240, 420, 6495, 615, 11, 1},
    {10, "chkUseVANaming", Check, 240, 1080, 6435, 195, 11, 2},
    {10, "lblVAUseInfo", LinkLabel, 240, 1320, 5085, 195, 11, 3},
    {10, "lineVA(0)", Line, 300, 1560, 6780, 1560},
    {10, "optVADest(0)", Option, 240, 1860, 6435, 195, 11, 4},
    {10, "cmbVAFolderWrite(0)", DropDown, 1800, 2220, 1155, 315},
    {10, "cmbVAFolderWrite(1)", DropDown, 3240, 2220, 1155, 315},
    {10, "cmbVAFolderWrite(2)", DropDown, 4680, 2220, 1155, 315},
    {10, "lblVAText", FitLabel, 540, 2280, 990, 195},
    {10, "LineVASepB(0)", Line, 1620, 2460, 1680, 2280},
    {10, "LineVASepB(1)", Line, 3060, 2460, 3120, 2280},
    {10, "LineVASepB(2)", Line, 4500, 2460, 4560, 2280},
    {10, "optVADest(1)", Option, 240, 2700, 6375, 195, 11, 10},
    {10, "txtVAUserFolder", Text, 540, 3000, 6135, 285},
    {10, "lblVAUserFolderInfo", Label, 540, 3360, 6150, 495, 11, 11},
    {10, "lineVA(1)", Line, 240, 3960, 6720, 3960},
    {10, "lblVADestFolderInfo", FitLabel, 240, 4260, 5355, 195, 11, 12},
    {10, "picVADestFolder", Picture, 240, 4560, 240, 240},
    {10, "lblVADestFolder", FitLabel, 540, 4590, 1125, 195},
    // van
    {11, "lblVADisableInfo", FitLabel, 240, 420, 5550, 195, 12, 1},
    {11, "lblVAFileLink", LinkLabel, 5880, 420, 315, 195, 12, 2},
    {11, "optVARename(0)", Option, 240, 900, 6135, 435, 12, 3},
    {11, "optVARename(1)", Option, 240, 1320, 6315, 435, 12, 4},
    {11, "cmbVAWrite(0)", DropDown, 480, 1800, 1155, 315},
    {11, "cmbVAWrite(1)", DropDown, 1860, 1800, 1155, 315},
    {11, "cmbVAWrite(2)", DropDown, 3240, 1800, 1155, 315},
    {11, "cmbVAWrite(3)", DropDown, 4620, 1800, 1155, 315},
    {11, "LineVASep(0)", Line, 1680, 1980, 1800, 1980},
    {11, "LineVASep(1)", Line, 3060, 1980, 3180, 1980},
    {11, "LineVASep(2)", Line, 4440, 1980, 4560, 1980},
    {11, "cmbVATagMissing", DropDown, 3060, 2280, 2715, 315},
    {11, "lblVATagMissing", FitLabel, 480, 2340, 2415, 195, 12, 13},
    {11, "optVARename(2)", Option, 240, 2760, 6255, 435, 12, 16},
    {11, "txtVAUserFile", Text, 480, 3180, 6255, 285},
    {11, "lblVAUserFileInfo(0)", FitLabel, 480, 3600, 735, 195},
    {11, "lblVAUserFileInfo(3)", FitLabel, 2100, 3600, 1380, 195},
    {11, "lblVAUserFileInfo(6)", FitLabel, 4200, 3600, 825, 195},
    {11, "lblVAUserFileInfo(1)", FitLabel, 480, 3840, 825, 195},
    {11, "lblVAUserFileInfo(4)", FitLabel, 2100, 3840, 720, 195},
    {11, "lblVAUserFileInfo(2)", FitLabel, 480, 4080, 690, 195},
    {11, "lblVAUserFileInfo(5)", FitLabel, 2100, 4080, 1185, 195},
    {11, "lblVAFileUseInfo", LinkLabel, 240, 4560, 5445, 195, 12, 17},
    // fre
    {12, "lblX(23)", Label, 240, 360, 6555, 555, 13, 6},
    {12, "lblX(26)", BoldLabel, 240, 960, 660, 195, 13, 8},
    {12, "lblX(21)", FitLabel, 240, 1320, 510, 195, 13, 1},
    {12, "txtfreedb2Server", Text, 1620, 1320, 5175, 285},
    {12, "lblX(22)", FitLabel, 240, 1680, 840, 195, 13, 2},
    {12, "txtfreedb2URL", Text, 1620, 1680, 5175, 285},
    {12, "chkAutofreedb", Check, 240, 2160, 6495, 495, 13, 3},
    // aut
    {13, "lblX(24)", Label, 240, 360, 6555, 675, 18, 1},
    {13, "chkAutoOnline", Check, 240, 1080, 6315, 255, 18, 2},
    {13, "cmbAutoOnlineDB", DropDown, 2040, 1440, 1995, 315},
    {13, "lblX(25)", FitLabel, 360, 1500, 255, 195, 18, 3},
    {13, "chkDisplayNote", Check, 360, 1860, 6195, 255, 18, 6},
};

// Controls placed beside a label whose width follows the language: gap in twips.
struct BesideSpec {
    // The label whose right edge, after it has taken the width of its text, sets the left of the
    // control.
    const char *label;
    const char *control;
    // Twips between the label's right edge and the control, turned into pixels by windowlook::x.
    // For example, if lblX(8) ends at pixel 80, cmbV1Mode moves to x = 80 + windowlook::x(300),
    // and its y stays as it was.
    int gap;
};
// Order matters here. lblLink is first moved beside lblX(18) and then used as the label for
// lblX(19). Because fillPageTexts walks this array in order, lblX(19) follows lblLink's new
// position.
const BesideSpec kBeside[] = {
    {"lblX(8)", "cmbV1Mode", 300},          {"lblV2Vers", "cmbV2Vers", 300},
    {"lblTagMissing", "cmbTagMissing", 150}, {"lblX(18)", "lblLink", 105},
    {"lblLink", "lblX(19)", 105},            {"lblVADisableInfo", "lblVAFileLink", 105},
    {"lblVATagMissing", "cmbVATagMissing", 130}, {"lblX(25)", "cmbAutoOnlineDB", 130},
};

// Page tree: key, text index in (10,15), parent key.
struct NodeSpec {
    // Stored as the item's Qt::UserRole data. Page keys match the page comments in kControls
    // ("for", "rep", …); the keys with a leading underscore appear in this table only as parents
    // of other nodes.
    const char *key;
    // Index in group 15 of section 10. It is not always the entry's position: "aut" uses 18, while
    // "col" and "con" use 16 and 17.
    int text;
    // Key of a node listed earlier in kNodes, because buildTree looks the parent up among the
    // items it has already made. nullptr puts the node at the top level.
    const char *parent;
};
// The order of the entries sets the order of the items under each parent, and every parent comes
// before its children.
const NodeSpec kNodes[] = {
    {"_fil", 0, nullptr}, {"tag", 1, "_fil"},     {"_rendef", 2, "_fil"}, {"ren", 3, "_rendef"},
    {"fol", 4, "_rendef"}, {"_renvar", 5, "_fil"}, {"van", 6, "_renvar"}, {"vaf", 7, "_renvar"},
    {"dup", 8, "_fil"},   {"_txt", 9, nullptr},   {"for", 10, "_txt"},    {"rep", 11, "_txt"},
    {"cas", 12, "_txt"},  {"_dbs", 13, nullptr},  {"ana", 14, "_dbs"},    {"fre", 15, "_dbs"},
    {"aut", 18, "_dbs"},  {"col", 16, nullptr},   {"con", 17, nullptr},
};

// Draws a green plus on a transparent 16×16 pixmap for cmdAdd's icon: two 3-pixel strokes, one
// vertical and one horizontal, crossing at (8, 8).
QPixmap plusPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(0, 120, 0), 3));
    p.drawLine(8, 3, 8, 13);
    p.drawLine(3, 8, 13, 8);
    return pixmap;
}

// The item lists of a naming rule: item entries first, then (on every member but the first)
// the entry for no item with code -1, so the first level can never be empty.
void fillLevels(std::span<QComboBox *const> levels, int group, std::initializer_list<int> texts,
                std::initializer_list<int> codes, int noneText)
{
    // Every level combo gets the same texts and codes in the same order, so an item index means
    // the same entry on every level.
    for (size_t m = 0; m < levels.size(); ++m) {
        // The code iterator advances in step with texts, so texts and codes must be the same
        // length. For example, in fillLevels(cmbFolderWrite, 5, {6, 7, 8, 9, 10}, {0, 1, 4, 5, 6},
        // 11), the entry with text (10, 5, 8) carries the code 4.
        auto code = codes.begin();
        for (int t : texts)
            levels[m]->addItem(GetLangText(10, group, t), *code++);
        // With the four cmbFolderWrite combos, combo 0 holds five entries. Combos 1 to 3 hold six,
        // the sixth being text (10, 5, 11) with code -1.
        if (m > 0)
            levels[m]->addItem(GetLangText(10, group, noneText), -1);
    }
}

// Each pair is (text index in the group, code stored as item data). Codes may repeat: both entries
// of cmbApply, cmbTagMissing and cmbVATagMissing carry code 0, so item data alone cannot tell
// those two entries apart.
void fillList(QComboBox *combo, int group, std::initializer_list<std::pair<int, int>> entries)
{
    for (const auto &[text, code] : entries)
        combo->addItem(GetLangText(10, group, text), code);
}

// Check and option buttons cannot wrap their text: the text gets line breaks where the words
// pass the width, and the button grows to hold the lines.
void wrapButtonText(QAbstractButton *button, const QString &text)
{
    const QFontMetrics fm(button->font());
    // 24 pixels of the button's width are kept free beside the text and are not counted as room
    // for it.
    const int room = button->width() - 24;
    // Text that already fits is set unchanged, and so is text on a button with no room at all. In
    // both cases the size stays as it is.
    if (room <= 0 || fm.horizontalAdvance(text) <= room) {
        button->setText(text);
        return;
    }
    QStringList lines;
    QString line;
    // Splits on single spaces only. A word wider than room still goes whole onto its own line,
    // because a line is broken only when it already holds a word.
    for (const QString &word : text.split(u' ')) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        // For example, with room 100 and words of 60 and 50 pixels, "w1 w2" measures over 100. So
        // "w1" is stored as a line and the next line starts with "w2".
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > room) {
            lines.append(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    // The last line being built is always added, so lines is never empty.
    lines.append(line);
    button->setText(lines.join(u'\n'));
    // For example, 3 lines with a lineSpacing of 16 need 3 × 16 + 6 = 54 pixels. The button only
    // grows; a taller button keeps its height.
    const int needed = int(lines.size()) * fm.lineSpacing() + 6;
    if (button->height() < needed)
        button->resize(button->width(), needed);
}

} // namespace

// Creates the 14 page frames and every control of kControls, then binds each member pointer to its
// control by name. It must run before fillPageTexts, which reads fraProp and the bound members.
void frmOptions::buildPages()
{
    // objectName to widget for every control made, keyed by the same names the BIND helpers build.
    QHash<QString, QWidget *> made;
    QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    // One frame per page index 0 to 13, in step with kPageKeys and with ControlSpec::frame.
    for (int i = 0; i < 14; ++i) {
        auto *frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("fraProp(%1)").arg(i));
        // The Tag property holds the page key, such as "rep" for frame 1.
        frame->setProperty("Tag", QString::fromLatin1(kPageKeys[size_t(i)]));
        // All frames share one place, so they lie on top of each other and all start hidden.
        frame->setGeometry(windowlook::rect(3000, 120, 7000, 5055));
        // The bold font is for the frame title. Each child gets its own font at the setFont call
        // below, so it does not inherit bold.
        frame->setFont(bold);
        frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(0, 0, 192); }"));
        frame->hide();
        fraProp[size_t(i)] = frame;
    }
    for (const ControlSpec &s : kControls) {
        QWidget *parent = fraProp[size_t(s.frame)];
        QWidget *w = nullptr;
        switch (s.kind) {
        case Label:
        case FitLabel:
        case BoldLabel:
        case LinkLabel: {
            auto *label = new QLabel(parent);
            // Texts and values are shown as they are, never as markup.
            label->setTextFormat(Qt::PlainText);
            // Only a plain Label wraps. The other label kinds stay on one line and take the width
            // of their text in fillPageTexts.
            label->setWordWrap(s.kind == Label);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (s.kind == LinkLabel) {
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
                label->setPalette(pal);
                label->setCursor(Qt::PointingHandCursor);
                // The dialog receives this label's events through its eventFilter.
                label->installEventFilter(this);
            }
            // fillPageTexts calls adjustSize on labels with this flag; wrapping labels are instead
            // sized by keepControlsInsideFrames.
            label->setProperty("fitsText", s.kind != Label);
            w = label;
            break;
        }
        case Check:
            w = new QCheckBox(parent);
            break;
        case Option:
            w = new QRadioButton(parent);
            break;
        case DropDown:
            w = new QComboBox(parent);
            break;
        case Text:
            w = new QLineEdit(parent);
            break;
        case List:
            w = new QListWidget(parent);
            break;
        case Button:
            w = new QPushButton(parent);
            // With autoDefault off, these buttons never become the default button that Enter
            // presses in the dialog.
            static_cast<QPushButton *>(w)->setAutoDefault(false);
            break;
        case Line:
            // The two end points are converted separately, in twips from the frame's corner.
            // OptionsLine places itself, which is why Line is skipped below.
            w = new OptionsLine(parent, QPoint(windowlook::x(s.x), windowlook::y(s.y)),
                                QPoint(windowlook::x(s.w), windowlook::y(s.h)));
            break;
        // A plain QLabel; buildPages later gives picVADestFolder its pixmap.
        case Picture:
            w = new QLabel(parent);
            break;
        }
        w->setObjectName(QString::fromLatin1(s.name));
        // Set on every control, so none inherits the bold font of its frame.
        w->setFont(s.kind == BoldLabel ? bold : normal);
        if (s.kind != Line)
            w->setGeometry(windowlook::rect(s.x, s.y, s.w, s.h));
        made.insert(w->objectName(), w);
    }

    // Casts to the member's own pointee type. A missing name or a widget of another class gives
    // null, which Q_ASSERT stops only in debug builds.
    auto get = [&made](auto *&member, const QString &name) {
        member = qobject_cast<std::remove_reference_t<decltype(*member)> *>(made.value(name));
        Q_ASSERT(member);
    };
    // Binds array[i] to "name(i)" for i from 0 to size − 1. For example, optArtName with two
    // elements takes "optArtName(0)" and "optArtName(1)".
    auto getArray = [&get](auto &array, const char *name) {
        for (size_t i = 0; i < array.size(); ++i)
            get(array[i], QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
    };
    // Like getArray, but for OptionsLine arrays, using static_cast; a name not in made leaves the
    // element null.
    auto getLine = [&made](auto &array, const char *name) {
        for (size_t i = 0; i < array.size(); ++i) {
            array[i] = static_cast<OptionsLine *>(
                made.value(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i)));
        }
    };
    // Each member takes the control of its own name.
#define BIND(member) get(member, QStringLiteral(#member))
// #member turns the member's own name into the string that is looked up, so the member name and
// the kControls name must match.
#define BIND_ARRAY(member) getArray(member, #member)
#define BIND_LINES(member) getLine(member, #member)
    // Bound by hand with qobject_cast and no assert, so an index without a "lblX(i)" control
    // leaves a null entry.
    for (size_t i = 0; i < lblX.size(); ++i)
        lblX[i] = qobject_cast<QLabel *>(made.value(QStringLiteral("lblX(%1)").arg(i)));
    BIND(chkTrim);
    BIND(cmbBrackets);
    BIND(chkBrackHandle);
    BIND(cmbTNR);
    BIND(chkFormatTNR);
    BIND_ARRAY(optArtName);
    BIND(chkReplace);
    BIND(lstReplace);
    BIND(cmdDelete);
    BIND(cmdAdd);
    BIND(cmbFirst);
    BIND(cmbFollow);
    BIND(cmbApply);
    BIND(txtSample);
    BIND(lblSample);
    BIND(cmbV1Mode);
    BIND(cmbV2Mode);
    BIND(chkClearTag);
    BIND(cmbV2Vers);
    BIND(lblV2Vers);
    BIND(lblV2Info);
    BIND(chkTagUnicode);
    BIND(chkUpdateRdOnly);
    BIND_ARRAY(optDest);
    BIND_ARRAY(cmbFolderWrite);
    BIND_LINES(LineSepB);
    BIND(txtUserFolder);
    BIND(lblUserFolderInfo);
    BIND(lblDestFolder);
    BIND(txtDestFolder);
    BIND(cmdDestFolder);
    BIND(chkCopyFiles);
    BIND_ARRAY(chkDispCol);
    BIND(chkPreview);
    BIND(lstColOrder);
    BIND(chkTagPreview);
    BIND(cmdOrderUp);
    BIND(cmdOrderDown);
    BIND(chkAutoSize);
    BIND_ARRAY(chkConnection);
    BIND(txtProxy);
    BIND(txtProxyPort);
    BIND(lblProxy);
    BIND(lblProxyPort);
    BIND(txtProxyUser);
    BIND(lblProxyUser);
    BIND(txtProxyPass);
    BIND(lblProxyPass);
    BIND(cmdTestConnection);
    BIND_ARRAY(optRename);
    BIND_ARRAY(cmbWrite);
    BIND_LINES(LineSep);
    BIND(cmbTagMissing);
    BIND(lblTagMissing);
    BIND(txtUserFile);
    BIND_ARRAY(lblUserFileInfo);
    BIND_ARRAY(chkDuplicate);
    BIND(lblDestDupl);
    BIND(txtDestDupl);
    BIND(cmdDestDupl);
    BIND(chkUseDB);
    BIND(chkAltSingle);
    BIND(lblNrAlbums);
    BIND(lblRelDate);
    BIND(lblLink);
    BIND(chkUseVANaming);
    BIND(lblVAUseInfo);
    BIND_LINES(lineVA);
    BIND_ARRAY(optVADest);
    BIND_ARRAY(cmbVAFolderWrite);
    BIND(lblVAText);
    BIND_LINES(LineVASepB);
    BIND(txtVAUserFolder);
    BIND(lblVAUserFolderInfo);
    BIND(lblVADestFolderInfo);
    BIND(picVADestFolder);
    BIND(lblVADestFolder);
    BIND(lblVADisableInfo);
    BIND(lblVAFileLink);
    BIND_ARRAY(optVARename);
    BIND_ARRAY(cmbVAWrite);
    BIND_LINES(LineVASep);
    BIND(cmbVATagMissing);
    BIND(lblVATagMissing);
    BIND(txtVAUserFile);
    BIND_ARRAY(lblVAUserFileInfo);
    BIND(lblVAFileUseInfo);
    BIND(txtfreedb2Server);
    BIND(txtfreedb2URL);
    BIND(chkAutofreedb);
    BIND(chkAutoOnline);
    BIND(cmbAutoOnlineDB);
    BIND(chkDisplayNote);
#undef BIND
#undef BIND_ARRAY
#undef BIND_LINES

    // The proxy password is typed hidden.
    txtProxyPass->setEchoMode(QLineEdit::Password);
    cmdAdd->setIcon(plusPicture());
    cmdDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    cmdDestFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdDestDupl->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdOrderUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdOrderDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // The folder picture is a 16×16 pixmap taken from the style's standard folder icon.
    picVADestFolder->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
}

// Sets every text of the pages, then sizes and places the controls by those texts, fills the lists
// and keeps everything inside the frames. It needs buildPages first. Texts must come before
// sizing, because adjustSize, wrapButtonText and the kBeside moves all measure them.
void frmOptions::fillPageTexts()
{
    // Frame i takes (10, i + 1, 0) for pages 0 to 12, so frame 4 takes (10, 5, 0). Page 13 takes
    // group 18, the same group its controls use in kControls.
    for (int i = 0; i < 14; ++i)
        fraProp[size_t(i)]->setTitle(GetLangText(10, i == 13 ? 18 : i + 1, 0));
    // Only entries with a group; the others get their text in the steps below or keep none.
    for (const ControlSpec &s : kControls) {
        if (s.group == kNone)
            continue;
        // Looked up by name inside its own frame.
        QWidget *w = fraProp[size_t(s.frame)]->findChild<QWidget *>(QString::fromLatin1(s.name));
        const QString text = GetLangText(10, s.group, s.index);
        // The order of the casts matters. QPushButton is also a QAbstractButton, so it is tested
        // first and gets its text unchanged, while check and option buttons get wrapped text. A
        // QLineEdit gets the text as its content.
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *button = qobject_cast<QPushButton *>(w))
            button->setText(text);
        else if (auto *box = qobject_cast<QAbstractButton *>(w))
            wrapButtonText(box, text);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(text);
    }
    // chkDispCol(i) takes text (9, 5, i) for i from 0 to 8.
    for (int i = 0; i < 9; ++i)
        wrapButtonText(chkDispCol[size_t(i)], GetLangText(9, 5, i));
    // QStringLiteral("%%1 = ").arg(k + 1) replaces only the %1 and keeps the first %. For k = 0
    // the label reads "%1 = " followed by text (10, 8, 3) on the rename page, or (10, 12, 5) on
    // the various-artists page.
    for (int k = 0; k < 7; ++k) {
        lblUserFileInfo[size_t(k)]->setText(QStringLiteral("%%1 = ").arg(k + 1)
                                            + GetLangText(10, 8, k + 3));
        lblVAUserFileInfo[size_t(k)]->setText(QStringLiteral("%%1 = ").arg(k + 1)
                                              + GetLangText(10, 12, k + 5));
    }
    // A fixed text, not taken from the text table.
    lblVAText->setText(QStringLiteral("Various Artists"));
    cmdDestFolder->setToolTip(GetLangText(10, 5, 13));
    cmdDestDupl->setToolTip(GetLangText(10, 5, 13));
    cmdOrderUp->setToolTip(GetLangText(10, 6, 3));
    cmdOrderDown->setToolTip(GetLangText(10, 6, 4));

    // Labels that fit their text take its size; then the controls beside them follow.
    for (QGroupBox *frame : fraProp) {
        // Must run before the kBeside loop and the overlap step, which read the labels' new
        // widths.
        for (QLabel *label : frame->findChildren<QLabel *>()) {
            if (label->property("fitsText").toBool())
                label->adjustSize();
        }
    }
    // Moves each control sideways only; its y stays as designed.
    for (const BesideSpec &b : kBeside) {
        // Found by name anywhere under the dialog, not just inside one frame.
        auto *label = findChild<QLabel *>(QString::fromLatin1(b.label));
        auto *control = findChild<QWidget *>(QString::fromLatin1(b.control));
        control->move(label->x() + label->width() + windowlook::x(b.gap), control->y());
    }

    // The fixed first level of the various-artists folders stands before the level lists;
    // a wider font pushes the row of lists and connectors to the right.
    const int overlap = lblVAText->x() + lblVAText->width() + 2 - LineVASepB[0]->x();
    // For example, if lblVAText ends at pixel 110 and LineVASepB[0] starts at 100, then overlap =
    // 110 + 2 − 100 = 12. All three level lists and connectors move 12 pixels right. An overlap of
    // zero or less moves nothing.
    if (overlap > 0) {
        for (QComboBox *c : cmbVAFolderWrite)
            c->move(c->x() + overlap, c->y());
        for (OptionsLine *l : LineVASepB)
            l->move(l->x() + overlap, l->y());
    }

    // Codes follow the entry order, 0 to 2.
    fillList(cmbBrackets, 1, {{3, 0}, {4, 1}, {5, 2}});
    fillList(cmbTNR, 1, {{7, 0}, {8, 1}});
    for (QComboBox *c : {cmbFirst, cmbFollow})
        fillList(c, 3, {{2, 0}, {3, 1}, {4, 2}});
    // Both entries carry code 0.
    fillList(cmbApply, 3, {{7, 0}, {8, 0}});
    for (QComboBox *c : {cmbV1Mode, cmbV2Mode})
        fillList(c, 4, {{2, 0}, {3, 1}, {4, 2}});
    // The items show "2.3" and "2.4" and carry 3 and 4 as data.
    cmbV2Vers->addItem(QStringLiteral("2.3"), 3);
    cmbV2Vers->addItem(QStringLiteral("2.4"), 4);
    // The folder levels carry codes 0, 1, 4, 5 and 6, not their positions. Every combo but the
    // first ends with the code −1 entry, text (10, 5, 11).
    fillLevels(cmbFolderWrite, 5, {6, 7, 8, 9, 10}, {0, 1, 4, 5, 6}, 11);
    fillLevels(cmbWrite, 8, {3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6}, 10);
    fillList(cmbTagMissing, 8, {{12, 0}, {13, 0}});
    // The various-artists folder levels have four item entries, with codes 1, 4, 5 and 6, and no
    // code 0.
    fillLevels(cmbVAFolderWrite, 11, {5, 6, 7, 8}, {1, 4, 5, 6}, 9);
    fillLevels(cmbVAWrite, 12, {5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6}, 12);
    fillList(cmbVATagMissing, 12, {{14, 0}, {15, 0}});
    // Code 0 is what the add job reads as MusicBrainz, code 2 as the CDDB server.
    fillList(cmbAutoOnlineDB, 18, {{4, 0}, {7, 2}});
    // A list is never narrower than its longest entry.
    for (QGroupBox *frame : fraProp) {
        // Runs only after every list on every page is filled, so every entry is counted.
        for (QComboBox *combo : frame->findChildren<QComboBox *>())
            windowlook::fitComboToItems(combo);
    }

    // Runs last, once texts, label sizes, kBeside moves and list widths are all final.
    keepControlsInsideFrames();
}

namespace {

// Controls that grew to hold their text (and a few that overlap by a few twips as designed)
// would cover the row below: each control that overlaps one above it moves down, with every
// control at or below its top, so the page keeps its order.  Two lines may cross.
void pushOverlapsDown(QWidget *frame)
{
    // Direct children of the frame only, sorted by top and then by left. stable_sort keeps
    // creation order when two controls share a position.
    QList<QWidget *> controls = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget *a, const QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    // Each control is checked against every control sorted before it.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget *lower = controls[i];
        const bool lowerIsLine = qobject_cast<OptionsLine *>(lower) != nullptr;
        for (qsizetype j = 0; j < i; ++j) {
            const QWidget *upper = controls[j];
            // An upper control that does not start above this one is skipped, as is one line
            // against another.
            if (upper->y() >= lower->y() || (lowerIsLine && qobject_cast<const OptionsLine *>(upper)))
                continue;
            // Controls that do not overlap are left alone.
            if (!upper->geometry().intersects(lower->geometry()))
                continue;
            const int top = lower->y();
            // by is the distance from lower's top to the row just below upper. For example, upper
            // at y 40 with height 30 has bottom 69; with lower's top at 60, by = 69 + 1 − 60 = 10.
            const int by = upper->geometry().bottom() + 1 - top;
            // Since the list is sorted by top, this moves lower and every control after it by the
            // same amount, so the list stays sorted. Later uppers are then checked against lower's
            // new place.
            for (qsizetype k = i; k < controls.size(); ++k) {
                if (controls[k]->y() >= top)
                    controls[k]->move(controls[k]->x(), controls[k]->y() + by);
            }
        }
    }
}

} // namespace

void frmOptions::keepControlsInsideFrames()
{
    // A Linux font is wider than the one the places were made for: a label may push the control
    // beside it, or its own end, past the frame.  Such a control is narrowed, then moved back.
    const int margin = 6;
    for (QGroupBox *frame : fraProp) {
        // One-line controls get at least the height their font needs.
        for (QWidget *w : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Combos, line edits, check boxes and option buttons count as one-line controls; they
            // grow to their sizeHint height and never shrink.
            const bool oneLine = qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
                                 || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
            if (oneLine && w->height() < w->sizeHint().height())
                w->resize(w->width(), w->sizeHint().height());
            // A wrapping label gets the lines its text needs at its width.
            if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap()) {
                // heightForWidth gives the height the wrapped text needs at the label's current
                // width; the label only grows.
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height())
                    label->resize(label->width(), needed);
            }
        }
        // Runs after the heights have settled, so a grown control pushes the rows below it down.
        pushOverlapsDown(frame);
        // In frame coordinates; QRect::right() is left + width − 1.
        const int right = frame->width() - margin;
        const int bottom = frame->height() - margin;
        for (QWidget *w : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QRect r = w->geometry();
            if (r.right() > right) {
                if (auto *label = qobject_cast<QLabel *>(w)) {
                    label->setWordWrap(true);
                    // The label starts to wrap. Its width is cut to the room left, but is at least
                    // 40 pixels, and its height grows to hold the wrapped lines.
                    r.setWidth(std::max(right - r.left(), 40));
                    r.setHeight(std::max(r.height(), label->heightForWidth(r.width())));
                } else {
                    // For example, a combo 120 wide at left 300, with right at 380, gets the room
                    // of 80. At left 350 the room is only 30, so it keeps min(120, 60) = 60, still
                    // ends past right, and is moved left so that it ends at right.
                    r.setWidth(std::max(right - r.left(), std::min(r.width(), 60)));
                }
                if (r.right() > right)
                    r.moveRight(right);
            }
            // A control past the bottom is moved up, not shrunk.
            if (r.bottom() > bottom)
                r.moveBottom(bottom);
            // Tested last, so when a wide control moved to end at right would start left of the
            // margin, the left margin wins.
            if (r.left() < margin)
                r.moveLeft(margin);
            w->setGeometry(r);
        }
    }
}

void frmOptions::buildTree()
{
    // Cleared first, so a second call rebuilds the tree rather than adding to it.
    treeNavi->clear();
    QHash<QString, QTreeWidgetItem *> nodes;
    for (const NodeSpec &n : kNodes) {
        // The parent is looked up among the items already made; a key not found there gives null,
        // and the node goes to the top level.
        QTreeWidgetItem *parent = n.parent ? nodes.value(QString::fromLatin1(n.parent)) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeNavi);
        // Text (10, 15, text) from the entry, such as 18 for "aut".
        item->setText(0, GetLangText(10, 15, n.text));
        // The page key is stored as a QString in Qt::UserRole of column 0.
        item->setData(0, Qt::UserRole, QString::fromLatin1(n.key));
        nodes.insert(QString::fromLatin1(n.key), item);
    }
}
