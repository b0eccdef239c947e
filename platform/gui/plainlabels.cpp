#include "platform/gui/plainlabels.h"

#include <QLabel>
#include <QWidget>

namespace plainlabels {

void makePlain(QWidget *window)
{
    if (!window)
        return;
    for (QLabel *label : window->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace plainlabels
