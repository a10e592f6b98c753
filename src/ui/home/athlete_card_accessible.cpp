/*
 * Exposes the painted athlete card grid to assistive technology as a list of card items, each with
 * one Delete button child. None of these parts is a widget. Each holds the grid and an index and
 * reads its name, state and rectangle from the grid on every query. GridAccessible registers card
 * items on demand and unregisters any beyond the grid's group count. Each CardItem registers its
 * DeletePart on demand and unregisters it in its destructor. installAthleteGridAccessibility
 * installs, once per process, the factory that gives AthleteCardView its GridAccessible.
 */
#include "ui/home/athlete_card_accessible.h"

#include "ui/home/athlete_card_view.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <vector>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// An item of the painted grid: not a widget, so everything is read from the grid by index.
class CardPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CardPart(AthleteCardView* view, int index)
        : view_(view)
        , index_(index) {}

    // Indices are made from 0 upward, so only the upper bound is checked. A grid that has shrunk,
    // or been destroyed, makes the part invalid.
    bool isValid() const override { return view_ && index_ < static_cast<int>(view_->groups().size()); }
    // No QObject backs a part, so it is known only by its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; press and focus requests arrive through it.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

protected:
    // A rectangle of the grid's viewport on the screen, as accessibility reports positions.
    QRect onScreen(const QRect& local) const {
        // Only the top-left corner is mapped to the screen; the size is kept.
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QPointer<AthleteCardView> view_;
    int index_;
};

class DeletePart : public CardPart {
public:
    DeletePart(AthleteCardView* view, int index, QAccessibleInterface* card)
        : CardPart(view, index)
        , card_(card) {}

    QAccessibleInterface* parent() const override { return card_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? u"Elimina"_s : QString(); }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !isValid() || !view_->isVisible();
        state.focusable = true;
        // The button reports focus only while the grid has focus, this card is current and the
        // grid marks its delete button as focused.
        state.focused = isValid() && view_->hasFocus() && view_->currentIndex() == index_ && view_->isDeleteFocused();
        return state;
    }
    QRect rect() const override { return isValid() ? onScreen(view_->deleteButtonRect(index_)) : QRect(); }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid())
            view_->deleteCard(index_);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        // Del is advertised as the key for pressing the delete button.
        return name == pressAction() ? QStringList{u"Del"_s} : QStringList();
    }

private:
    QAccessibleInterface* card_;
};

class CardItem : public CardPart {
public:
    CardItem(AthleteCardView* view, int index)
        : CardPart(view, index) {}
    ~CardItem() override {
        // The delete part is registered with the toolkit, so it is unregistered together with its
        // card and does not stay registered after it.
        if (deleteId_)
            QAccessible::deleteAccessibleInterface(deleteId_);
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        if (index != 0)
            return nullptr;
        // The delete part is made on the first request and reused afterwards. const_cast is needed
        // because child() is const, while the part keeps a non-const parent pointer.
        if (!deleteId_)
            deleteId_ = QAccessible::registerAccessibleInterface(
                new DeletePart(view_, index_, const_cast<CardItem*>(this)));
        return QAccessible::accessibleInterface(deleteId_);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only this card's own delete part counts as its child, at index 0.
        return deleteId_ && QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) == deleteId_ ? 0 : -1;
    }
    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        const SummaryList& group = view_->groups()[static_cast<size_t>(index_)];
        if (kind == QAccessible::Name)
            return group.front()->displayName();
        if (kind == QAccessible::Description)
            return view_->descriptionText(index_);
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.selectable = true;
        const bool current = view_->currentIndex() == index_;
        state.selected = current;
        // A card reports focus only while its delete button does not, so at most one of the pair
        // is focused.
        state.focused = current && view_->hasFocus() && !view_->isDeleteFocused();
        state.invisible = !view_->isVisible();
        // A card scrolled wholly out of the viewport is reported as offscreen.
        state.offscreen = !view_->viewport()->rect().intersects(view_->cardRect(index_));
        return state;
    }
    QRect rect() const override { return isValid() ? onScreen(view_->cardRect(index_)) : QRect(); }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override {
        if (!isValid())
            return;
        if (name == pressAction()) {
            view_->openCard(index_);
        } else if (name == setFocusAction()) {
            // The grid takes the focus first, then the card becomes current.
            view_->setFocus(Qt::OtherFocusReason);
            view_->setCurrentIndex(index_);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction() ? QStringList{u"Return"_s} : QStringList();
    }

private:
    mutable QAccessible::Id deleteId_ = 0;
};

// The grid as a list of its cards; the item interfaces are made on demand and dropped when the
// grid holds fewer cards.
class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(AthleteCardView* view)
        : QAccessibleWidget(view, QAccessible::List) {}
    ~GridAccessible() override {
        for (const QAccessible::Id id : items_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override {
        // Stale items are trimmed before counting, so the count always matches the grid.
        trim();
        return static_cast<int>(view()->groups().size());
    }
    QAccessibleInterface* child(int index) const override {
        trim();
        if (index < 0 || index >= static_cast<int>(view()->groups().size()))
            return nullptr;
        // Items are registered for every index up to the one asked for, so a position in items_
        // always equals a card index. Asking for 3 on an empty list registers 0 to 3.
        while (static_cast<int>(items_.size()) <= index)
            items_.push_back(QAccessible::registerAccessibleInterface(
                new CardItem(view(), static_cast<int>(items_.size()))));
        return QAccessible::accessibleInterface(items_[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == id)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The global point is mapped into viewport coordinates, the space cardRect uses.
        const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < static_cast<int>(view()->groups().size()); ++i)
            if (view()->cardRect(i).contains(point))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // There is no focus child while the grid is unfocused or has no current card (-1).
        if (!view()->hasFocus() || view()->currentIndex() < 0)
            return nullptr;
        return child(view()->currentIndex());
    }

private:
    AthleteCardView* view() const { return static_cast<AthleteCardView*>(widget()); }

    void trim() const {
        // Items are unregistered from the back, so the remaining ids keep their positions.
        while (items_.size() > view()->groups().size()) {
            QAccessible::deleteAccessibleInterface(items_.back());
            items_.pop_back();
        }
    }

    // The list is mutable because the interface's lookups are const, yet they register items
    // lazily.
    mutable std::vector<QAccessible::Id> items_;
};

QAccessibleInterface* gridFactory(const QString& className, QObject* object) {
    // The factory is asked by class name. Any other object gets null, so other factories and the
    // defaults handle it.
    if (className == QLatin1String(AthleteCardView::staticMetaObject.className()))
        if (auto* view = qobject_cast<AthleteCardView*>(object))
            return new GridAccessible(view);
    return nullptr;
}

} // namespace

void installAthleteGridAccessibility() {
    // The static's initializer runs once, so the factory is installed a single time however often
    // this is called.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace deduvere
