#include "grid/piclist.h"

#include "grid/apilist.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

PicList::PicList(APIList *owner)
    : QWidget(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("picList"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_owner->paintList(&p);
}

void PicList::keyPressEvent(QKeyEvent *event)
{
    // Escape belongs to the window the grid sits in (its Cancel button): passed on unused.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    m_owner->keyDown(event);
}

void PicList::keyReleaseEvent(QKeyEvent *event) { m_owner->keyUp(event); }
void PicList::mousePressEvent(QMouseEvent *event) { m_owner->mouseDown(event); }
void PicList::mouseMoveEvent(QMouseEvent *event) { m_owner->mouseMove(event); }
void PicList::mouseReleaseEvent(QMouseEvent *event) { m_owner->mouseUp(event); }

// Not the base handler: it would run the press handler a second time.
void PicList::mouseDoubleClickEvent(QMouseEvent *event) { m_owner->doubleClick(event); }

// The wheel is the hook's business; the surface itself only keeps it from reaching the host.
void PicList::wheelEvent(QWheelEvent *event) { event->accept(); }

void PicList::dragEnterEvent(QDragEnterEvent *event) { event->acceptProposedAction(); }
void PicList::dragMoveEvent(QDragMoveEvent *event) { event->acceptProposedAction(); }

void PicList::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    m_owner->dropData(event->mimeData());
}

void PicList::focusInEvent(QFocusEvent *) { m_owner->focusChanged(true); }
void PicList::focusOutEvent(QFocusEvent *) { m_owner->focusChanged(false); }
