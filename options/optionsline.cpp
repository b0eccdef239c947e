#include "options/optionsline.h"

#include <QPainter>

OptionsLine::OptionsLine(QWidget *parent, QPoint from, QPoint to)
    : QWidget(parent), m_from(from), m_to(to)
{
    // The widget covers the two points with a pixel to spare on each side.
    const QRect box = QRect(from, to).normalized().adjusted(-1, -1, 1, 1);
    setGeometry(box);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OptionsLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_from.x() != m_to.x() && m_from.y() != m_to.y());
    p.setPen(QPen(QColor(128, 128, 128), 1));
    const QPoint origin = geometry().topLeft();
    p.drawLine(m_from - origin, m_to - origin);
}
