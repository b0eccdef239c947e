// A thin line between two points of its parent: the separators and the short connectors
// between the item lists of a naming rule.
#pragma once

#include <QPoint>
#include <QWidget>

class OptionsLine : public QWidget
{
    Q_OBJECT
public:
    // from and to in the parent's pixels.
    OptionsLine(QWidget *parent, QPoint from, QPoint to);

    // The end points in the parent's pixels.
    QPoint from() const { return pos() + m_from; }
    QPoint to() const { return pos() + m_to; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
};
