/*
 * Builds a modal about box: a read-only text box with no line wrapping above a right-aligned close
 * button that accepts the dialog. The constructor lays out the widgets, sizes the window through
 * windowlook and then fills the button caption and the text from the language table. AboutText is
 * static, so the text can be built without a dialog. The build stops unless VERBENO_VERSION is
 * defined.
 */
#include "ui/frmabout.h"

#include "core/langtable.h"
#include "platform/gui/windowlook.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef VERBENO_VERSION
#error "VERBENO_VERSION comes from the project's version in CMake"
#endif

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Verbeno"));
    setModal(true);
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // As the default button, the close button is pressed by Return as well as by a click.
    cmdClose->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtInfo);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    resize(windowlook::size(6600, 4950));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // Form_Load.
    cmdClose->setText(GetLangText(0, 0, 0));
    // The text is set once, here; the box is read-only, so it never changes afterwards.
    txtInfo->setPlainText(AboutText());
}

QString frmAbout::AboutText()
{
    // The first line is the language text, then ": ", then the version string that the build
    // defines.
    const QStringList lines = {
        GetLangText(0, 1, 0) + QStringLiteral(": ") + QStringLiteral(VERBENO_VERSION),
        QStringLiteral("https://verbeno.example/"),
        QStringLiteral("support@verbeno.example"),
        // A line of its own that is a line end: two empty lines under the addresses.
        QStringLiteral("\n"),
        GetLangText(0, 1, 1) + QLatin1Char(':'),
        QStringLiteral("those who keep the ID3 tag standard open to all,"),
        QStringLiteral("the volunteers behind the online disc databases,"),
        QStringLiteral("everyone who sends album data to them,"),
        QStringLiteral("the makers of the free tools this program is built with,"),
        QStringLiteral("everyone who reported a fault,"),
        QStringLiteral("everyone who asked for a feature,"),
        QStringLiteral("everyone who tested the early versions,"),
        QStringLiteral("and you, for putting your music in order."),
    };
    // Joining with '\n' puts a line end between entries, so the entry that is itself "\n" adds one
    // more line break than an ordinary entry would.
    return lines.join(QLatin1Char('\n'));
}
