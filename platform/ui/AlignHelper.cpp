/*
 * Lays out a parent's child widgets by dynamic properties set on each child. Aligned children are
 * stacked against the parent's edges, and client ones fill what is left. Unaligned children with
 * anchors move or stretch as the parent resizes. The setters store a property and make sure the
 * parent has one TAlignWatcher, a child QObject found again by searching the parent's children.
 * The watcher filters the events of the parent and of each aligned control, and lays out again on
 * resizes, shows, hides, removed children and layout requests.
 */
#include "AlignHelper.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

const char *const kAlign = "quorvelAlign";
const char *const kAnchors = "quorvelAnchors";
const char *const kAutoSize = "quorvelAutoSize";

bool HasAnchors(const QWidget *control)
{
    return control->property(kAnchors).isValid();
}

// Watches a parent (resizes, removed children, changed size hints of its
// children) and its aligned children (shown, hidden, resized); one per
// parent, found again among its children.
class TAlignWatcher : public QObject
{
public:
    // Anchored controls move only by parent resizes seen after this point.
    explicit TAlignWatcher(QWidget *parent) : QObject(parent), FParent(parent), FLastSize(parent->size())
    {
        parent->installEventFilter(this);
    }

    static TAlignWatcher *Of(QWidget *parent)
    {
        for (QObject *child : parent->children()) {
            if (auto *watcher = dynamic_cast<TAlignWatcher *>(child))
                return watcher;
        }
        // Created on first use; as the parent's child it is deleted with it.
        return new TAlignWatcher(parent);
    }

    void Watch(QWidget *control) { control->installEventFilter(this); }

    void Realign()
    {
        // LayOut's setGeometry and resize calls on watched controls can send resize events back
        // into eventFilter; the flag turns those nested calls away.
        if (FBusy)
            return;
        FBusy = true;
        LayOut();
        FBusy = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FParent) {
            if (event->type() == QEvent::Resize) {
                // A hidden parent hears of its resizes only when shown, so
                // the delta is taken from the size last seen.
                const QSize size = static_cast<QResizeEvent *>(event)->size();
                MoveAnchored(size - FLastSize);
                FLastSize = size;
                Realign();
            } else if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::LayoutRequest) {
                Realign();
            }
        } else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent ||
                   event->type() == QEvent::Resize) {
            // A resized aligned control (a splitter's neighbour) moves the
            // controls aligned after it.
            Realign();
        }
        // Every event goes on to its target; the watcher only observes.
        return false;
    }

private:
    QList<QWidget *> Controls() const
    {
        QList<QWidget *> result;
        for (QWidget *child : FParent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Top-level windows parented here are not laid out inside the parent; hidden children
            // are kept here, and LayOut skips them.
            if (!child->isWindow())
                result.append(child);
        }
        return result;
    }

    void MoveAnchored(const QSize &delta)
    {
        for (QWidget *control : Controls()) {
            // Aligned controls are placed by LayOut; a control with no anchors set would take the
            // left-top default, which never moves.
            if (AlignHelper::Align(control) != alNone || !HasAnchors(control))
                continue;
            const TAnchors anchors = AlignHelper::Anchors(control);
            QRect r = control->geometry();
            Shift(anchors & akLeft, anchors & akRight, delta.width(), r, true);
            Shift(anchors & akTop, anchors & akBottom, delta.height(), r, false);
            control->setGeometry(r);
        }
    }

    static void Shift(bool nearEdge, bool farEdge, int delta, QRect &r, bool horizontal)
    {
        int pos = horizontal ? r.x() : r.y();
        int size = horizontal ? r.width() : r.height();
        // For a parent 50 wider: anchored on both sides the control grows by 50, right only it
        // moves 50, neither it moves 25 to stay centred, left only it stays; a delta of -5 moves
        // an unanchored one by -2.
        if (nearEdge && farEdge)
            size = std::max(0, size + delta);
        else if (farEdge)
            pos += delta;
        else if (!nearEdge)
            pos += delta / 2;
        if (horizontal)
            r = QRect(pos, r.y(), size, r.height());
        else
            r = QRect(r.x(), pos, r.width(), size);
    }

    void LayOut()
    {
        // Indexed by TAlign; Align() keeps values within alNone..alClient.
        std::vector<QWidget *> byAlign[alClient + 1];
        for (QWidget *control : Controls()) {
            const TAlign align = AlignHelper::Align(control);
            if (align != alNone && !control->isHidden())
                byAlign[align].push_back(control);
        }
        auto sortBy = [](std::vector<QWidget *> &list, auto key) {
            std::stable_sort(list.begin(), list.end(),
                             [&key](QWidget *a, QWidget *b) { return key(a) < key(b); });
        };
        // Sorting by current position keeps the on-screen order when stacking: tops from the top
        // down, bottoms by their lower edge from the bottom up, likewise left and right;
        // stable_sort keeps child order on ties.
        sortBy(byAlign[alTop], [](QWidget *w) { return w->y(); });
        sortBy(byAlign[alBottom], [](QWidget *w) { return -(w->y() + w->height()); });
        sortBy(byAlign[alLeft], [](QWidget *w) { return w->x(); });
        sortBy(byAlign[alRight], [](QWidget *w) { return -(w->x() + w->width()); });

        // Top and bottom controls are placed first and span the full width; left and right share
        // the remaining height; every client control takes the same leftover rectangle.
        QRect rest = FParent->contentsRect();
        for (QWidget *w : byAlign[alTop])
            FitAutoSize(w, rest.width());
        for (QWidget *w : byAlign[alBottom])
            FitAutoSize(w, rest.width());
        for (QWidget *w : byAlign[alTop]) {
            w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
            rest.setTop(rest.top() + w->height());
        }
        for (QWidget *w : byAlign[alBottom]) {
            // QRect::bottom is top + height - 1, hence the + 1: with rest spanning y 0 to 99, a
            // control 20 high goes to y 80 and rest then ends at 79.
            w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(), w->height());
            rest.setBottom(rest.bottom() - w->height());
        }
        // The width argument is unused for left and right controls, which size from their hint's
        // width.
        for (QWidget *w : byAlign[alLeft])
            FitAutoSize(w, 0);
        for (QWidget *w : byAlign[alRight])
            FitAutoSize(w, 0);
        for (QWidget *w : byAlign[alLeft]) {
            // Once controls overflow the parent, rest can have a negative height or width; the
            // clamp keeps sizes at 0.
            w->setGeometry(rest.left(), rest.top(), w->width(), std::max(0, rest.height()));
            rest.setLeft(rest.left() + w->width());
        }
        for (QWidget *w : byAlign[alRight]) {
            w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(), std::max(0, rest.height()));
            rest.setRight(rest.right() - w->width());
        }
        for (QWidget *w : byAlign[alClient])
            w->setGeometry(rest.left(), rest.top(), std::max(0, rest.width()), std::max(0, rest.height()));
    }

    // An auto-sized control takes the height (top, bottom) or width (left,
    // right) it asks for.
    static void FitAutoSize(QWidget *w, int width)
    {
        if (!AlignHelper::AutoSize(w))
            return;
        const TAlign align = AlignHelper::Align(w);
        if (align == alTop || align == alBottom) {
            const int height = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
            w->resize(w->width(), std::max(0, height));
        } else {
            w->resize(std::max(0, w->sizeHint().width()), w->height());
        }
    }

    QWidget *FParent;
    QSize FLastSize;
    bool FBusy = false;
};

} // namespace

namespace AlignHelper {

void SetAlign(QWidget *control, TAlign align)
{
    control->setProperty(kAlign, static_cast<int>(align));
    if (QWidget *parent = control->parentWidget(); parent && !control->isWindow()) {
        TAlignWatcher *watcher = TAlignWatcher::Of(parent);
        watcher->Watch(control);
        watcher->Realign();
    }
}

TAlign Align(const QWidget *control)
{
    const int value = control->property(kAlign).toInt();
    // Values outside the enum's range read as alNone.
    return (value >= alNone && value <= alClient) ? static_cast<TAlign>(value) : alNone;
}

void SetAnchors(QWidget *control, TAnchors anchors)
{
    control->setProperty(kAnchors, anchors);
    // Only makes sure a watcher exists, so later parent resizes reach MoveAnchored; nothing moves
    // now.
    if (QWidget *parent = control->parentWidget(); parent && !control->isWindow())
        TAlignWatcher::Of(parent);
}

void SetAutoSize(QWidget *control, bool autoSize)
{
    control->setProperty(kAutoSize, autoSize);
    if (QWidget *parent = control->parentWidget(); parent && !control->isWindow())
        TAlignWatcher::Of(parent)->Realign();
}

bool AutoSize(const QWidget *control)
{
    return control->property(kAutoSize).toBool();
}

TAnchors Anchors(const QWidget *control)
{
    const QVariant value = control->property(kAnchors);
    // Never set means left and top, which keeps the control in place.
    return value.isValid() ? value.toInt() : (akLeft | akTop);
}

void Realign(QWidget *parent)
{
    // Creates the watcher if the parent has none yet.
    TAlignWatcher::Of(parent)->Realign();
}

} // namespace AlignHelper
