#include "options/optionsline.h"

#include <QPainter>

OptionsLine::OptionsLine(QWidget *parent, QPoint from, QPoint to)
    : QWidget(parent)
{
    // The widget covers the two points with a pixel to spare on each side; the points are
    // kept in its own coordinates, so the line moves with it.
    const QRect box = QRect(from, to).normalized().adjusted(-1, -1, 1, 1);
    setGeometry(box);
    m_from = from - box.topLeft();
    m_to = to - box.topLeft();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OptionsLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_from.x() != m_to.x() && m_from.y() != m_to.y());
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(m_from, m_to);
}
