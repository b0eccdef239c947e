/*
 * Builds and drives the tag editor dialog. Form_Load copies the 13 formatted tag values of every
 * selected grid row into m_table, which holds one list per item and one entry per selected file in
 * grid order. ShowEditFields then puts either the merged values of all files or one file's values
 * into the controls. StoreEditFields writes back every field whose "Tag" property is "ok" before
 * each mode switch, move or OK. cmdOK_Click walks the selected rows again in the same order and
 * gives the f-th entry of each list to the f-th file. The field helpers hide that item 6 is a
 * combo box, item 7 a plain-text box and the others are line edits.
 */
#include "ui/frmedit.h"

#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/tags/genre.h"
#include "core/tags/tagrecord.h"
#include "grid/apilist.h"
#include "platform/gui/plainlabels.h"
#include "platform/gui/windowlook.h"
#include "ui/editfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <limits>

namespace {

// The layout is designed in pixels at 15 twips each, and grows with the font as every window's.
constexpr int kWidth = 520;
// One row is 26 design pixels: the control is 4 shorter and the rows are 4 apart, since y grows by
// height + 4.
constexpr int kRowHeight = 26;
// The comment box takes the place of three rows.
constexpr int kCommentHeight = 3 * kRowHeight;

// Per item: caption label name, its text index in group (4,0), the number field's length.
struct FieldSpec {
    // Object name of the caption label.
    const char *label;
    // Third index of GetLangText(4, 0, text) for the caption.
    int text;
    // Greater than 0 makes the field a NumberEdit limited to that many digits.
    int digits; // 0: free text
};
// The position in this array is the tag item number: entry 6 becomes the genre combo, entry 7 the
// comment box, and items 3, 4 and 5 are the digit fields of 3, 4 and 3 digits.
constexpr FieldSpec kFields[13] = {
    {"lblArtist", 5, 0},     {"lblAlbum", 6, 0},      {"lblTitle", 7, 0},
    {"lblTNR", 8, 3},        {"lblYear", 9, 4},       {"lblCNR", 10, 3},
    {"lblGenre", 11, 0},     {"lblComment", 12, 0},   {"lblComposer", 13, 0},
    {"lblOrigArtist", 14, 0}, {"lblCopyright", 15, 0}, {"lblLink", 16, 0},
    {"lblEncoder", 17, 0},
};

// Scales design pixels by 15 into twips before windowlook::rect converts them; designRect(8, 4,
// 504, 64) passes 120, 60, 7560 and 960.
QRect designRect(int left, int top, int width, int height)
{
    return windowlook::rect(left * 15, top * 15, width * 15, height * 15);
}

// Unpacks a 0x00BBGGRR value with the lowest byte as red: kColourDiffer 0x80FFFF gives red 255,
// green 255, blue 128, and kColourInvalid gives 200, 200, 200. setFieldBackColor handles
// kColourSystem itself and never passes it here.
QColor colourOf(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Draws the 16 by 16 open padlock shown beside a field whose values differ, on a transparent
// background.
QPixmap unlockPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    // Qt measures arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle.
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16); // the open shackle
    p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    p.setBrush(QColor(230, 180, 40));
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
    return pixmap;
}

// The text shown in a comment box compares with the value it was given by line ends only.
QString normalisedLines(const QString &text)
{
    // "\r\n" must be replaced before a lone '\r': in the other order "a\r\nb" would become
    // "a\n\nb" instead of "a\nb".
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

// m_loading stays true through Form_Load, so the radio-button toggle that Form_Load causes does
// not reach optEditMode_Click before the table is filled.
frmEdit::frmEdit(APIList *grid, std::function<void()> updateSelectedRows, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_updateSelectedRows(std::move(updateSelectedRows))
{
    setObjectName(QStringLiteral("frmEdit"));
    windowlook::setBackground(this);
    buildControls();
    plainlabels::makePlain(this);
    Form_Load();
    m_loading = false;
}

void frmEdit::buildControls()
{
    fraMode = new QGroupBox(this);
    fraMode->setObjectName(QStringLiteral("fraMode"));
    fraMode->setGeometry(designRect(8, 4, kWidth - 16, 64));
    lblInfo = new QLabel(fraMode);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(designRect(10, 12, 250, 18));
    for (int i = 0; i < 2; ++i) {
        optEditMode[size_t(i)] = new QRadioButton(fraMode);
        optEditMode[size_t(i)]->setObjectName(QStringLiteral("optEditMode(%1)").arg(i));
        optEditMode[size_t(i)]->setGeometry(designRect(10 + i * 170, 36, 165, 20));
    }
    lblCurrent = new QLabel(fraMode);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    lblCurrent->setGeometry(designRect(270, 12, 220, 18));
    cmdPrev = new QPushButton(QStringLiteral("<"), fraMode);
    cmdPrev->setObjectName(QStringLiteral("cmdPrev"));
    cmdPrev->setGeometry(designRect(kWidth - 16 - 100, 34, 40, 24));
    cmdNext = new QPushButton(QStringLiteral(">"), fraMode);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setGeometry(designRect(kWidth - 16 - 52, 34, 40, 24));

    const int inputTop = 74;
    // 12 rows of 26 plus the 78 of the comment box plus 24 gives 414. The fields start at y = 12
    // and use 312 + 78, which ends at 402 and leaves a 12-pixel bottom margin.
    const int inputHeight = 12 * kRowHeight + kCommentHeight + 24;
    fraInput = new QGroupBox(this);
    fraInput->setObjectName(QStringLiteral("fraInput"));
    fraInput->setGeometry(designRect(8, inputTop, kWidth - 16, inputHeight));
    int y = 12;
    for (int n = 0; n < 13; ++n) {
        const FieldSpec &spec = kFields[n];
        const int height = n == 7 ? kCommentHeight - 4 : kRowHeight - 4;
        auto *label = new QLabel(fraInput);
        label->setObjectName(QString::fromLatin1(spec.label));
        label->setGeometry(designRect(10, y + 2, 120, 18));
        lblTag[size_t(n)] = label;
        QWidget *control = nullptr;
        if (n == 6) {
            drpTag = new LockableCombo(fraInput);
            drpTag->setObjectName(QStringLiteral("drpTag"));
            drpTag->setEditable(true);
            // Same reason as for the line edits below: a genre text that is longer than usual is
            // kept whole.
            drpTag->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
            // A genre the user types is used as the value but is not added to the list.
            drpTag->setInsertPolicy(QComboBox::NoInsert);
            // The box offers the list; typing is never completed to an entry.
            drpTag->setCompleter(nullptr);
            control = drpTag;
        } else if (n == 7) {
            auto *comment = new QPlainTextEdit(fraInput);
            comment->setTabChangesFocus(true);
            comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            control = comment;
        } else if (spec.digits > 0) {
            control = new NumberEdit(spec.digits, fraInput);
        } else {
            auto *edit = new QLineEdit(fraInput);
            // A value longer than a line edit's usual 32767 characters is shown whole: cut
            // short, it would go back to the file cut even when nobody touched it.
            edit->setMaxLength(std::numeric_limits<int>::max());
            control = edit;
        }
        // The combo is kept in drpTag only, so every lookup by item number goes through
        // EditFieldControl.
        if (n != 6) {
            control->setObjectName(QStringLiteral("txtTag(%1)").arg(n));
            txtTag[size_t(n)] = control;
        }
        // Each control is 334 wide, which leaves room at x = 476 for the padlock picture.
        control->setGeometry(designRect(136, y, kWidth - 16 - 136 - 34, height));
        // Every field starts as "ok", the state that StoreEditFields writes back.
        control->setProperty("Tag", QStringLiteral("ok"));
        control->setAutoFillBackground(true);
        auto *pic = new QLabel(fraInput);
        pic->setObjectName(QStringLiteral("picEdit(%1)").arg(n));
        pic->setPixmap(unlockPicture());
        pic->setGeometry(designRect(kWidth - 16 - 28, y + 3, 16, 16));
        // A press on the picture reaches eventFilter, which unlocks the field.
        pic->installEventFilter(this);
        // Hidden until ShowEditFields finds that the item's values differ in the merged view.
        pic->hide();
        picEdit[size_t(n)] = pic;
        y += height + 4;
    }

    // buttonsTop is 74 + 414 + 8 = 496, so the window is 532 design pixels high.
    const int buttonsTop = inputTop + inputHeight + 8;
    chkReformat = new QCheckBox(this);
    chkReformat->setObjectName(QStringLiteral("chkReformat"));
    chkReformat->setGeometry(designRect(10, buttonsTop + 2, 280, 20));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(designRect(kWidth - 196, buttonsTop, 90, 26));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(designRect(kWidth - 100, buttonsTop, 90, 26));
    // Return belongs to the fields (a comment takes line breaks); only Escape has a button.
    for (QPushButton *b : {cmdPrev, cmdNext, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    setFixedSize(designRect(0, 0, kWidth, buttonsTop + 36).size());

    connect(cmdOK, &QPushButton::clicked, this, &frmEdit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEdit::cmdCancel_Click);
    connect(cmdPrev, &QPushButton::clicked, this, &frmEdit::cmdPrev_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmEdit::cmdNext_Click);
    for (int i = 0; i < 2; ++i) {
        // Switching modes toggles both buttons; only the one that turns on is forwarded, so each
        // switch calls optEditMode_Click once.
        connect(optEditMode[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optEditMode_Click(i);
        });
    }
}

void frmEdit::Form_Load()
{
    setWindowTitle(GetLangText(4, 0, 0));
    optEditMode[0]->setText(GetLangText(4, 0, 1));
    optEditMode[1]->setText(GetLangText(4, 0, 2));
    // Emits toggled, which optEditMode_Click ignores while m_loading is still true.
    optEditMode[0]->setChecked(true);
    cmdPrev->setToolTip(GetLangText(4, 0, 3));
    cmdNext->setToolTip(GetLangText(4, 0, 4));
    for (int n = 0; n < 13; ++n) {
        lblTag[size_t(n)]->setText(GetLangText(4, 0, kFields[n].text));
        picEdit[size_t(n)]->setToolTip(GetLangText(4, 0, 18));
    }
    chkReformat->setText(GetLangText(4, 0, 19));
    chkReformat->setChecked(false);
    cmdOK->setText(GetLangText(4, 0, 20));
    cmdCancel->setText(GetLangText(4, 0, 21));

    m_count = 0;
    m_current = 0;
    const int rows = m_grid ? m_grid->RowCount() : 0;
    for (int i = 0; i < rows; ++i) {
        if (!m_grid->RowSelected(i))
            continue;
        const int id = m_grid->RowID(i);
        // A row whose ID is out of range or whose FileList entry is empty still gets an entry of
        // 13 empty strings and is counted. This keeps position f in m_table matched to the f-th
        // selected row that cmdOK_Click counts.
        const clsMP3File *file = id >= 0 && id < FileCount ? FileList[size_t(id)].get() : nullptr;
        for (int item = 0; item < 13; ++item)
            m_table[size_t(item)].append(file ? file->GetTagItem(TagSource::FormattedResult, item)
                                              : QString());
        ++m_count;
    }
    // With no selected row, the genre list stays empty and no values are shown.
    if (m_count == 0)
        return;

    // An empty first entry, then the names of genres 0 to 147, so the list has 149 entries.
    drpTag->addItem(QString());
    for (int g = 0; g <= 147; ++g)
        drpTag->addItem(GenreName(g));

    // A single file needs no mode frame: the input frame and the bottom controls move up by the
    // frame's offset d, and the window shrinks by d.
    if (m_count < 2) {
        fraMode->hide();
        const int d = fraInput->y() - fraMode->y();
        fraInput->move(fraInput->x(), fraMode->y());
        for (QWidget *w : std::initializer_list<QWidget *> {chkReformat, cmdOK, cmdCancel})
            w->move(w->x(), w->y() - d);
        setFixedSize(width(), height() - d);
        m_allAtOnce = false;
    } else {
        lblInfo->setText(GetLangText(4, 1, 0) + QLatin1Char(' ') + QString::number(m_count)
                         + QLatin1Char(' ') + GetLangText(4, 1, 1));
        // The first mode button was checked above, so with two or more files the editor opens in
        // the merged view.
        m_allAtOnce = optEditMode[0]->isChecked();
    }
    ShowEditFields();
}

void frmEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Form_Activate: the artist field has the focus.
    txtTag[0]->setFocus();
}

QWidget *frmEdit::EditFieldControl(int n) const
{
    // n must be 0 to 12: any other value gives nullptr, which fieldTag, setFieldTag,
    // fieldBackColor and the tooltip helpers dereference without a check.
    if (n == 6)
        return drpTag;
    return n >= 0 && n < 13 ? txtTag[size_t(n)] : nullptr;
}

QString frmEdit::fieldText(int n) const
{
    QWidget *c = EditFieldControl(n);
    if (auto *combo = qobject_cast<QComboBox *>(c))
        return combo->currentText();
    if (auto *box = qobject_cast<QPlainTextEdit *>(c)) {
        // A value shown and not changed comes back as it was given, line ends included.
        const QString given = box->property("givenText").toString();
        const QString shown = box->toPlainText();
        // Example: given "a\r\nb", the box shows "a\nb", which matches the normalised value, so
        // "a\r\nb" is returned; any edit makes the shown text differ, and then the shown text is
        // returned.
        return shown == normalisedLines(given) ? given : shown;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        return edit->text();
    return QString();
}

void frmEdit::setFieldText(int n, const QString &text)
{
    QWidget *c = EditFieldControl(n);
    if (auto *combo = qobject_cast<QComboBox *>(c)) {
        combo->setEditText(text);
    } else if (auto *box = qobject_cast<QPlainTextEdit *>(c)) {
        // The given value is kept before display so that fieldText can tell an unchanged value
        // from an edited one.
        box->setProperty("givenText", text);
        box->setPlainText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        edit->setText(text);
        // Moves the cursor to the start so a long value is shown from its beginning.
        edit->setCursorPosition(0);
    }
}

QString frmEdit::fieldTag(int n) const
{
    return EditFieldControl(n)->property("Tag").toString();
}

void frmEdit::setFieldTag(int n, const QString &tag)
{
    EditFieldControl(n)->setProperty("Tag", tag);
}

bool frmEdit::fieldLocked(int n) const
{
    QWidget *c = EditFieldControl(n);
    // drpTag is declared as a QComboBox but is built as a LockableCombo, so this cast succeeds for
    // item 6.
    if (auto *combo = qobject_cast<LockableCombo *>(c))
        return combo->isLocked();
    if (auto *box = qobject_cast<QPlainTextEdit *>(c))
        return box->isReadOnly();
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        return edit->isReadOnly();
    return false;
}

void frmEdit::setFieldLocked(int n, bool locked)
{
    QWidget *c = EditFieldControl(n);
    if (auto *combo = qobject_cast<LockableCombo *>(c))
        combo->setLocked(locked);
    else if (auto *box = qobject_cast<QPlainTextEdit *>(c))
        box->setReadOnly(locked);
    else if (auto *edit = qobject_cast<QLineEdit *>(c))
        edit->setReadOnly(locked);
}

int frmEdit::fieldBackColor(int n) const
{
    // Without a stored BackColor, the field reads as the system colour; only setFieldBackColor
    // stores one.
    return EditFieldControl(n)->property("BackColor").isValid()
               ? EditFieldControl(n)->property("BackColor").toInt()
               : kColourSystem;
}

void frmEdit::setFieldBackColor(int n, int colour)
{
    QWidget *c = EditFieldControl(n);
    c->setProperty("BackColor", colour);
    QWidget *painted = c;
    // For the editable combo, the colour is set on its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(c); combo && combo->lineEdit())
        painted = combo->lineEdit();
    QPalette pal = painted->palette();
    // The system colour is the Base colour of the dialog's own palette.
    const QColor base = colour == kColourSystem ? palette().color(QPalette::Base) : colourOf(colour);
    pal.setColor(QPalette::Base, base);
    painted->setPalette(pal);
    // The comment box gets the palette on its viewport as well.
    if (auto *box = qobject_cast<QPlainTextEdit *>(c))
        box->viewport()->setPalette(pal);
}

QString frmEdit::fieldToolTip(int n) const
{
    return EditFieldControl(n)->toolTip();
}

void frmEdit::setFieldToolTip(int n, const QString &text)
{
    EditFieldControl(n)->setToolTip(text);
}

void frmEdit::ShowEditFields()
{
    const int n = m_count;
    lblCurrent->setVisible(!m_allAtOnce);
    cmdPrev->setVisible(!m_allAtOnce);
    cmdNext->setVisible(!m_allAtOnce);
    // The file number shown is one-based: m_current + 1 with n as the total.
    lblCurrent->setText(GetLangText(4, 1, 2) + QLatin1Char(' ') + QString::number(m_current + 1)
                        + QLatin1Char(' ') + GetLangText(4, 1, 3) + QLatin1Char(' ')
                        + QString::number(n));
    // The first file disables Prev and the last file disables Next.
    cmdPrev->setEnabled(m_current != 0);
    cmdNext->setEnabled(m_current != n - 1);
    // Every padlock is hidden first; only the merged view shows some again.
    for (QLabel *pic : picEdit)
        pic->hide();

    // The merged view applies only when there are two or more files and that mode is chosen;
    // otherwise one file's values are shown below.
    if (n > 1 && m_allAtOnce) {
        std::array<QString, 13> merged;
        for (int item = 0; item < 13; ++item) {
            // Title and Track start from the differ marker, while every other item starts from the
            // start marker and is folded with each file's value by MergeCommonValue.
            merged[size_t(item)] = item == TagItem::Title || item == TagItem::Track
                                       ? MergeDifferMarker()
                                       : MergeStartMarker();
        }
        for (int f = 0; f < n; ++f) {
            for (int item = 0; item < 13; ++item)
                MergeCommonValue(merged[size_t(item)], m_table[size_t(item)].at(f), true);
        }
        for (int k = 0; k < 13; ++k) {
            // The merge did not end at the differ marker, so the merged value is shown as an
            // ordinary "ok" field.
            if (merged[size_t(k)] != MergeDifferMarker()) {
                setFieldToolTip(k, QString());
                setFieldText(k, merged[size_t(k)]);
                setFieldTag(k, QStringLiteral("ok"));
            } else if (k == TagItem::Title || k == TagItem::Track) {
                setFieldLocked(k, true);
                setFieldBackColor(k, kColourInvalid);
                setFieldTag(k, QStringLiteral("inv"));
                setFieldText(k, k == TagItem::Title ? GetLangText(4, 1, 4) : QString());
                setFieldToolTip(k, QString());
            } else {
                // The two digit fields stay empty; the notice goes only to their tooltip.
                const bool number = k == TagItem::Year || k == TagItem::DiscNr;
                setFieldText(k, number ? QString() : GetLangText(4, 1, 5));
                setFieldToolTip(k, GetLangText(4, 1, 5));
                setFieldBackColor(k, kColourDiffer);
                setFieldTag(k, QStringLiteral("dif"));
                setFieldLocked(k, true);
                // The padlock lets the user unlock the field through picEdit_MouseDown.
                picEdit[size_t(k)]->show();
            }
        }
        return;
    }

    // Every field is reset to "ok", the system colour and unlocked, which clears any "dif" or
    // "inv" state left by the merged view.
    const int f = n == 1 ? 0 : m_current;
    for (int k = 0; k < 13; ++k) {
        setFieldText(k, m_table[size_t(k)].value(f));
        setFieldTag(k, QStringLiteral("ok"));
        setFieldBackColor(k, kColourSystem);
        setFieldLocked(k, false);
    }
}

void frmEdit::StoreEditFields()
{
    if (m_count == 0)
        return;
    // In the one-by-one view, only the file on screen is written.
    int first = m_current;
    int last = m_current;
    if (m_count >= 2 && m_allAtOnce) {
        first = 0;
        last = m_count - 1;
    }
    // In the merged view, each "ok" field goes to every file. Example: three files with the common
    // artist "X" edited to "Y" all get "Y", while a locked "dif" album keeps each file's own
    // value.
    for (int f = first; f <= last; ++f) {
        for (int item = 0; item < 13; ++item) {
            if (fieldTag(item) == QLatin1String("ok"))
                m_table[size_t(item)][f] = fieldText(item);
        }
    }
}

void frmEdit::optEditMode_Click(int /*index*/)
{
    if (m_loading)
        return;
    // Edits from the old view are stored before the mode changes, so switching loses nothing.
    StoreEditFields();
    // With one file, the merged view is never used, whichever button is checked.
    m_allAtOnce = m_count >= 2 && optEditMode[0]->isChecked();
    ShowEditFields();
}

void frmEdit::cmdPrev_Click()
{
    if (m_current == 0)
        return;
    // Stores the current file's edits before moving, as cmdNext_Click does.
    StoreEditFields();
    --m_current;
    ShowEditFields();
}

void frmEdit::cmdNext_Click()
{
    // With no files, m_count - 1 is -1, so this returns at once.
    if (m_current >= m_count - 1)
        return;
    StoreEditFields();
    ++m_current;
    ShowEditFields();
}

void frmEdit::picEdit_MouseDown(int index, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || index < 0 || index >= 13)
        return;
    // Unlocking clears the field and marks it "ok". From then on, StoreEditFields writes whatever
    // it holds, even left empty, to every file.
    if (fieldTag(index) == QLatin1String("dif")) {
        setFieldToolTip(index, QString());
        setFieldText(index, QString());
        setFieldBackColor(index, kColourSystem);
        setFieldTag(index, QStringLiteral("ok"));
        setFieldLocked(index, false);
        EditFieldControl(index)->setFocus();
    }
    // The padlock hides on any left press, whether or not the field was "dif".
    picEdit[size_t(index)]->hide();
}

bool frmEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 13; ++i) {
            if (watched == picEdit[size_t(i)]) {
                picEdit_MouseDown(i, static_cast<QMouseEvent *>(event)->button());
                // The press is consumed so the label does not handle it further.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEdit::cmdOK_Click()
{
    // The fields on screen are stored before the table is written to the files.
    StoreEditFields();
    // FormatTag gets the opposite of the checkbox: an unchecked box passes true.
    const bool noFormat = !chkReformat->isChecked();
    int f = 0;
    const int rows = m_grid ? m_grid->RowCount() : 0;
    // Rows are walked in the same order as in Form_Load, and f grows for every selected row, even
    // one without a file, so each file gets its own entry.
    for (int i = 0; i < rows && f < m_count; ++i) {
        if (!m_grid->RowSelected(i))
            continue;
        const int id = m_grid->RowID(i);
        if (id >= 0 && id < FileCount && FileList[size_t(id)]) {
            clsMP3File &file = *FileList[size_t(id)];
            file.DataSource = DataSource::Edited;
            for (int item = 0; item < 13; ++item)
                file.SetParsedTagItem(item, m_table[size_t(item)].at(f));
            file.FormatTag(noFormat);
        }
        ++f;
    }
    // The main window's rows are refreshed only after every file has its new values.
    if (m_updateSelectedRows)
        m_updateSelectedRows();
    accept();
}

void frmEdit::cmdCancel_Click()
{
    // Calls the base class directly: this->reject() would come back to cmdCancel_Click and never
    // return.
    QDialog::reject();
}

void frmEdit::reject()
{
    // Escape and the close box act as Cancel.
    cmdCancel_Click();
}
