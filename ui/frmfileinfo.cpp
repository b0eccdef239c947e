/*
 * Shows a modal dialog with one audio file's folder, name and technical details. The constructor
 * stacks a path caption, the folder, the bold file name, a notice for unreadable files, a group
 * box of 11 caption and value label pairs in a grid, and an OK button, then sets the captions from
 * language group 7. ShowInfo calls LoadInfo, fits the window to the new text and runs the dialog.
 * LoadInfo fills every value label from ReadMPEGInfo and shows either the group or the notice.
 * Paths are displayed with zero-width spaces, which shownText removes again.
 */
#include "ui/frmfileinfo.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/tags/mpeginfo.h"
#include "platform/gui/windowlook.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A path has no blanks to wrap at: a zero-width space after each '/' lets a long one wrap
// between its levels.
constexpr QChar kBreak(0x200B);

// Example: "/music/a.mp3" becomes "/", a zero-width space, "music/", a zero-width space, then
// "a.mp3". The result is only for display.
QString breakable(const QString &path)
{
    QString out = path;
    out.replace(QLatin1Char('/'), QStringLiteral("/") + kBreak);
    return out;
}

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // File names and tag texts are never markup: "<b>x</b>.mp3" is a name.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The two answers are texts 5 and 6 of language group (7, 1).
QString yesNo(bool flag)
{
    return GetLangText(7, 1, flag ? 5 : 6);
}

// "none", or "version 2.3" for an ID3v2.3 tag (state 3) and "version 1.1" for ID3v1.1.
QString tagVersion(int tag, int state)
{
    // A state of -1 gives only the "none" text, whatever the tag number.
    if (state == -1)
        return GetLangText(7, 1, 0);
    return GetLangText(7, 1, 1) + QStringLiteral(" %1.%2").arg(tag).arg(state);
}

} // namespace

frmFileInfo::frmFileInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFileInfo"));
    windowlook::setBackground(this);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lblCurPath = plainLabel(this, QStringLiteral("lblCurPath"));
    lblFolder = plainLabel(this, QStringLiteral("lblFolder"));
    lblFile = plainLabel(this, QStringLiteral("lblFile"));
    // The folder and file name wrap within the window's width and can be selected with the mouse.
    for (QLabel *l : {lblFolder, lblFile}) {
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont bold = lblFile->font();
    bold.setBold(true);
    lblFile->setFont(bold);
    layout->addWidget(lblCurPath);
    layout->addWidget(lblFolder);
    layout->addWidget(lblFile);

    lblNotRead = plainLabel(this, QStringLiteral("lblNotRead"));
    // This notice is fixed English text, not taken from the language table.
    lblNotRead->setText(QStringLiteral("Sorry, the file information couldn't be read."));
    layout->addWidget(lblNotRead);

    fraContainer = new QGroupBox(this);
    fraContainer->setObjectName(QStringLiteral("fraContainer"));
    auto *grid = new QGridLayout(fraContainer);
    // Pointers to the members let one loop create both columns. The order matches valueNames and
    // the caption texts i + 2.
    QLabel **values[11] = {&lblv2,        &lblv1,          &lblMPEG,     &lblSize,
                           &lblLength,    &lblBitrate,     &lblFrequency, &lblCopyrighted,
                           &lblOriginal,  &lblChecksum,    &lblEmphasis};
    static const char *const valueNames[11] = {
        "lblv2",        "lblv1",       "lblMPEG",     "lblSize",     "lblLength",  "lblBitrate",
        "lblFrequency", "lblCopyrighted", "lblOriginal", "lblChecksum", "lblEmphasis"};
    for (int i = 0; i < 11; ++i) {
        lblcap[size_t(i)] = plainLabel(fraContainer, QStringLiteral("lblcap(%1)").arg(i));
        *values[i] = plainLabel(fraContainer, QString::fromLatin1(valueNames[i]));
        grid->addWidget(lblcap[size_t(i)], i, 0);
        grid->addWidget(*values[i], i, 1);
    }
    // The value column takes all the extra width.
    grid->setColumnStretch(1, 1);
    layout->addWidget(fraContainer);

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The width is bounded, so a long path wraps at its zero-width spaces instead of widening the
    // window.
    setMinimumWidth(windowlook::x(6300));
    setMaximumWidth(windowlook::x(9600));

    // Form_Load.
    setWindowTitle(GetLangText(7, 0, 0));
    lblCurPath->setText(GetLangText(7, 0, 1));
    for (int i = 0; i < 11; ++i)
        lblcap[size_t(i)]->setText(GetLangText(7, 0, i + 2));
    cmdOK->setText(GetLangText(7, 0, 13));
}

// Returns the label's text without the zero-width spaces that breakable inserted, so a path reads
// as it was given.
QString frmFileInfo::shownText(const QLabel *label)
{
    QString text = label->text();
    text.remove(kBreak);
    return text;
}

void frmFileInfo::LoadInfo(const QString &strFile)
{
    // Folder and name are shown even when the file cannot be read.
    lblFolder->setText(breakable(GetFolderOfPath(strFile)));
    lblFile->setText(breakable(GetFileNameOfPath(strFile)));

    MPEGInfoRecord r;
    // The value labels below are filled whatever ok is; when reading fails, they are hidden inside
    // fraContainer.
    const bool ok = ReadMPEGInfo(strFile, r);
    lblNotRead->setVisible(!ok);
    fraContainer->setVisible(ok);

    lblv2->setText(tagVersion(2, r.id3v2));
    lblv1->setText(tagVersion(1, r.id3v1));
    lblMPEG->setText(r.versionLayer);
    // Always with a '.' and plain digits: the program's figures do not follow the locale.
    lblSize->setText(QString::number(double(r.fileSize) / 1024.0 / 1024.0, 'f', 2)
                     + QStringLiteral(" MB (") + QString::number(r.fileSize) + QLatin1Char(' ')
                     + GetLangText(7, 1, 2) + QLatin1Char(')'));
    // A negative length is shown as 0:00; 185 seconds gives "3:05", with the seconds padded to two
    // digits.
    const qint64 seconds = std::max<qint64>(0, r.seconds);
    lblLength->setText(QString::number(seconds / 60) + QLatin1Char(':')
                       + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')));
    // The rate type is text 3 for VBR and text 4 otherwise.
    lblBitrate->setText(QString::number(r.bitrate) + QStringLiteral(" kbit / sec, ")
                        + GetLangText(7, 1, r.vbr ? 3 : 4));
    lblFrequency->setText(QString::number(r.sampleRate) + QStringLiteral(" Hz, ")
                          + r.channelMode.toLower());
    lblCopyrighted->setText(yesNo(r.copyright));
    lblOriginal->setText(yesNo(r.original));
    lblChecksum->setText(yesNo(r.crc));
    lblEmphasis->setText(yesNo(r.emphasis));
}

void frmFileInfo::ShowInfo(const QString &strFile)
{
    LoadInfo(strFile);
    // adjustSize runs after the text is set, so the wrapped path labels get the height their new
    // text needs.
    adjustSize();
    // exec blocks until OK or the close box ends the dialog.
    exec();
}
