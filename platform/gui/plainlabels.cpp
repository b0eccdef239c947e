/*
 * Stops text from being read as markup: labels are switched to plain text, and tool tips that look
 * like markup are HTML-escaped.
 */
#include "platform/gui/plainlabels.h"

#include <QLabel>
#include <QString>
#include <QTextDocument>
#include <QWidget>

namespace plainlabels {

void makePlain(QWidget *window)
{
    if (!window)
        return;
    for (QLabel *label : window->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

QString plainToolTip(const QString &text)
{
    // Text that Qt would not take for markup is returned unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

} // namespace plainlabels
