// The grid's drawing surface: shows the grid's buffer and hands every input event to the grid.
#pragma once

#include <QWidget>

class APIList;

class PicList : public QWidget {
    Q_OBJECT
public:
    // The owner becomes the widget's Qt parent and receives every paint, key, mouse, drop and
    // focus event the surface forwards.
    explicit PicList(APIList *owner);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Accepts every wheel event without passing it on, so it never propagates to the parent
    // widgets.
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    APIList *m_owner;
};
