/*
 * Builds and drives Qt widgets, menus and forms for callers that hold them as opaque handles. The
 * extern "C" functions at the end turn handles into objects and wide strings into QString, then
 * mostly call the helpers before them. Creating a control usually enters it in the shared
 * registries, a later call stores its handler there, and the Qt signal looks the handler up when
 * it fires. Several setters refuse an object that is not registered, so registration comes first.
 * Placement is separate: SetWidgetAlign marks a widget, and RealignChildren divides the parent's
 * area whenever a size, visibility or alignment changes.
 */
#include "AUIControls.h"
#include "AGuard.h"

#include "AUtils.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// An item with this weight is passed over when FindOrInsertMenuItem looks for the sibling to
// insert a new item in front of.
constexpr int kMaxWeight = std::numeric_limits<int32_t>::max();

QString wide(const AWideChar* s) {
    return AWideToQString(s);
}

// A control and its callback. The entry is made together with the control, with a null handler;
// the setters only fill in an entry that exists, and the dispatchers do nothing while the handler
// is null.
struct THandlerEntry {
    QObject* object = nullptr;
    TUIHandler handler = nullptr;
};

// `parent` is the object the caller named as parent, which may be an action, a menu or a menu bar,
// not the QMenu that finally holds the item. Weights are compared only between entries with the
// same `parent` pointer, so siblings must be added through the same object.
struct TMenuEntry {
    QObject* parent = nullptr;
    QObject* item = nullptr;
    TUIHandler handler = nullptr;
    int weight = 0;
};

// The parts of one text box. A part that is destroyed becomes null here while the entry stays, so
// readers must expect null.
struct TTextBoxEntry {
    QObject* owner = nullptr;
    QTextEdit* richEdit = nullptr;
    QWidget* panel = nullptr;
};

// The registries. Each remembers an object only while it lives: the keeper
// erases every entry of an object when the object is destroyed.
class TUIRegistries : public QObject {
public:
    // The objects that isRegistered accepts. The same object may stand here more than once, as
    // RegisterUIObject does not look for duplicates; forget removes every copy.
    std::vector<QObject*> objects;
    std::vector<THandlerEntry> buttons;
    std::vector<THandlerEntry> dataSources;
    std::vector<THandlerEntry> listBoxes;
    std::vector<THandlerEntry> pageControls;
    std::vector<TMenuEntry> menuItems;
    std::vector<TTextBoxEntry> textBoxes; // positions are numbers: never erased

    // May be called again for the same object: the unique connection keeps forget from being
    // connected twice. Null is ignored, so callers need not test an optional parent first.
    void watch(QObject* object) {
        if (object)
            connect(object, &QObject::destroyed, this, &TUIRegistries::forget,
                    Qt::UniqueConnection);
    }

    // Runs from QObject's destructor, when the widget or action part of the object is already
    // gone. Only the address may be compared here; a cast or a call on the object would be
    // invalid.
    void forget(QObject* object) {
        std::erase(objects, object);
        auto byObject = [object](const THandlerEntry& e) { return e.object == object; };
        std::erase_if(buttons, byObject);
        std::erase_if(dataSources, byObject);
        std::erase_if(listBoxes, byObject);
        std::erase_if(pageControls, byObject);
        // An entry goes when either end dies. Kept after its parent's death, it would hold a
        // dangling pointer that the sibling search still compares.
        std::erase_if(menuItems, [object](const TMenuEntry& e) {
            return e.item == object || e.parent == object;
        });
        // The box number is position plus one. Erasing the first of three entries would make box 2
        // answer as box 1, so only the pointers are cleared.
        for (auto& box : textBoxes) {
            if (box.owner == object)
                box.owner = nullptr;
            if (box.richEdit == object)
                box.richEdit = nullptr;
            if (box.panel == object)
                box.panel = nullptr;
        }
    }
};

// Never deleted on purpose: widgets destroyed late in the shutdown still signal `destroyed`, and
// forget needs a living receiver and living vectors.
TUIRegistries& reg() {
    static auto* registries = new TUIRegistries; // lives to the end of the process
    return *registries;
}

// The pointer leads into the vector, so it is good only until an entry is added or erased. Callers
// use it at once and do not keep it.
THandlerEntry* findEntry(std::vector<THandlerEntry>& list, QObject* object) {
    for (auto& e : list)
        if (e.object == object)
            return &e;
    return nullptr;
}

// Gives an index rather than a pointer, since an index survives the vector growing. It does not
// survive an erase. When an item was registered twice, the first entry is the one that counts.
int findMenuEntry(QObject* item) {
    auto& items = reg().menuItems;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].item == item)
            return int(i);
    return -1;
}

// Compares addresses only and never looks into the object, so it can be asked before any cast of a
// handle whose object may be gone.
bool isRegistered(QObject* object) {
    return object && FindUIObject(object) != nullptr;
}

QWidget* asWidget(QObject* object) {
    return qobject_cast<QWidget*>(object);
}

// Lays out the aligned children of a widget the way the platform's forms do:
// top, bottom, left and right edges in creation order, then the client.
class TAlignFilter : public QObject {
public:
    // Sits on the parents of aligned widgets, not on the aligned widgets themselves. It returns
    // false so that the parent still handles the event in its own way.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
            event->type() == QEvent::LayoutRequest)
            if (auto* w = asWidget(watched))
                RealignChildren(w);
        return false;
    }
};

TAlignFilter& alignFilter() {
    static auto* filter = new TAlignFilter;
    return *filter;
}

// Null for a widget without a parent or without alignment: moving or resizing such a widget takes
// no room from its siblings, so nothing needs laying out again.
QWidget* realignTarget(QWidget* w) {
    if (w && w->parentWidget() && WidgetAlign(w) != UIAlign::None)
        return w->parentWidget();
    return nullptr;
}

void realignParentOf(QWidget* w) {
    if (QWidget* p = realignTarget(w))
        RealignChildren(p);
}

// The widget in which a menu item's children live; created for an item on
// demand.
QWidget* menuContainer(QObject* item, bool create) {
    if (auto* bar = qobject_cast<QMenuBar*>(item))
        return bar;
    if (auto* menu = qobject_cast<QMenu*>(item))
        return menu;
    // An action has no room for children until it owns a submenu. With `create` false the search
    // ends here with null, so merely looking for a child does not turn a plain item into a
    // submenu.
    auto* action = qobject_cast<QAction*>(item);
    if (!action)
        return nullptr;
    if (QMenu* sub = action->menu<QMenu*>())
        return sub;
    if (!create)
        return nullptr;
    // The first widget that shows the action becomes the new submenu's parent and so its owner. An
    // action shown nowhere yet gives a submenu without a parent.
    QWidget* owner = nullptr;
    for (QObject* o : action->associatedObjects())
        if ((owner = asWidget(o)))
            break;
    auto* sub = new QMenu(action->text(), owner);
    sub->setObjectName(action->objectName() + QStringLiteral("Menu"));
    action->setMenu(sub);
    return sub;
}

// The handler is looked up at the click, not bound when the item is made, so a handler set later
// takes effect at once and an item without an entry does nothing. The second argument is null for
// menu items, unlike for buttons.
void menuItemClickDispatch(QAction* action) {
    int index = findMenuEntry(action);
    if (index < 0)
        return;
    if (TUIHandler handler = reg().menuItems[size_t(index)].handler)
        handler(UIHandle(action), nullptr);
}

// A button's handler gets the button's handle in both arguments.
void buttonClickDispatch(QAbstractButton* button) {
    if (THandlerEntry* e = findEntry(reg().buttons, button))
        if (e->handler)
            e->handler(UIHandle(button), UIHandle(button));
}

void pageControlChangeDispatch(QTabWidget* pages) {
    // Every entry of the page control, in order; copy first, a handler may
    // change the registry.
    std::vector<TUIHandler> handlers;
    for (auto& e : reg().pageControls)
        if (e.object == pages && e.handler)
            handlers.push_back(e.handler);
    for (TUIHandler h : handlers)
        h(UIHandle(pages), nullptr);
}

// A radio group: a titled box of radio buttons, one per item.
class TUIRadioGroup : public QGroupBox {
public:
    explicit TUIRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this)) {
        new QVBoxLayout(this);
    }
    int addItem(const QString& text) {
        auto* b = new QRadioButton(text, this);
        // The id is the count before the button is added, so items are numbered 0, 1, 2 in the
        // order they come, and numbering restarts at 0 after clear().
        int index = int(m_group->buttons().size());
        m_group->addButton(b, index);
        layout()->addWidget(b);
        return index;
    }
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop. Each button leaves the group first and is deleted at the end of its pass; the layout
    // drops it on deletion.
    void clear() {
        for (QAbstractButton* b : m_group->buttons()) {
            m_group->removeButton(b);
            std::unique_ptr<QAbstractButton> owned(b);
        }
    }

private:
    QButtonGroup* m_group;
};

// Both roles are needed: labels, panels and windows paint with Window, while fields such as the
// one in a combo box paint with Base. Without autoFillBackground a child widget would let its
// parent's background show through.
void setBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// With a range of 0 to 100 and a step of 10, a bar at 95 reaches 105 and wraps to 105 % 100 = 5.
// Landing exactly on 100 does not wrap, so a full bar is seen before the next step starts over.
int stepProgress(QProgressBar* bar, int step) {
    int lo = bar->minimum(), hi = bar->maximum();
    // A QProgressBar that was reset stands one below its minimum; lifting it to the minimum makes
    // the first step count in full.
    int pos = bar->value() < lo ? lo : bar->value();
    pos += step;
    // Past the end the bar starts over, as the platform's bar does.
    if (pos > hi && hi > lo)
        pos = (pos - lo) % (hi - lo) + lo;
    bar->setValue(pos);
    return pos;
}

} // namespace

// ---- Widgets ------------------------------------------------------------

TUIForm::TUIForm(QWidget* parent) : QDialog(parent) {
    // Closing only hides the form, so the caller's handle stays valid and the form can be shown
    // again; it is destroyed by an explicit UI_FreeForm or UI_FreeObject.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TUIForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // UI_CenterForm sets this mark. The form is centred again at every show, because its size may
    // have changed since the call and the frame's real size is known only once the window system
    // has made the window.
    if (property("vzCentred").toBool())
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
}

TUIPanel::TUIPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
}

TUIImage::TUIImage(QWidget* parent) : QWidget(parent) {}

void TUIImage::setPicture(const QPixmap& pixmap) {
    m_pixmap = pixmap;
    update();
}

// Works out where paintEvent draws, in widget coordinates. Stretching without keeping proportions
// fills the whole widget; with no picture the rectangle is empty.
QRect TUIImage::pictureRect() const {
    if (m_pixmap.isNull())
        return {};
    // The logical size, so a high-resolution picture with a device pixel ratio of 2 takes half its
    // pixel width and height on the widget.
    QSize size = m_pixmap.deviceIndependentSize().toSize();
    if (m_stretch) {
        if (!m_proportional)
            return rect();
        // A 200 x 100 picture in a 100 x 100 widget becomes 100 x 50 and, once centred below,
        // leaves 25 pixels free above and under it.
        size.scale(this->size(), Qt::KeepAspectRatio);
    }
    QRect r(QPoint(0, 0), size);
    r.moveCenter(rect().center());
    if (!m_stretch) // a plain picture sits at the top left, unless it is larger
        r.moveTopLeft(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2));
    return r;
}

void TUIImage::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), m_pixmap);
}

TUISplitter::TUISplitter(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setCursor(Qt::SizeHorCursor);
}

// The splitter resizes what was placed before it, so it has to be created after the widget it is
// meant for. Hidden widgets are passed over, and null means there is nothing to resize.
QWidget* TUISplitter::neighbour() const {
    // The aligned sibling on the same side created last before the splitter.
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    QWidget* found = nullptr;
    int align = WidgetAlign(this);
    for (QObject* o : parent->children()) {
        // The search ends at the splitter itself: a widget of the same side that comes later lies
        // beyond it and must not be resized.
        if (o == this)
            break;
        if (auto* w = asWidget(o); w && !w->isWindow() && WidgetAlign(w) == align && !w->isHidden())
            found = w;
    }
    return found;
}

// Remembers the pointer and the neighbour's size at the press. The position is global because the
// splitter moves under the pointer during the drag, which would shift local coordinates.
void TUISplitter::mousePressEvent(QMouseEvent* event) {
    m_pressPos = event->globalPosition().toPoint();
    if (QWidget* n = neighbour()) {
        int align = WidgetAlign(this);
        m_startSize =
            (align == UIAlign::Left || align == UIAlign::Right) ? n->width() : n->height();
    }
}

// The new size is the size at the press plus the whole distance since then, not the last size plus
// a small step, so a drag pushed past zero and back returns to the same size under the pointer.
void TUISplitter::mouseMoveEvent(QMouseEvent* event) {
    QWidget* n = neighbour();
    if (!n || !(event->buttons() & Qt::LeftButton))
        return;
    QPoint d = event->globalPosition().toPoint() - m_pressPos;
    switch (WidgetAlign(this)) {
    case UIAlign::Left:
        n->resize(qMax(0, m_startSize + d.x()), n->height());
        break;
    // On the right and bottom sides the widget grows against the axis, hence the minus: 150 wide
    // at the press and moved 20 to the left (d.x() = -20) gives 170. The limit of 0 stops the size
    // from going negative.
    case UIAlign::Right:
        n->resize(qMax(0, m_startSize - d.x()), n->height());
        break;
    case UIAlign::Top:
        n->resize(n->width(), qMax(0, m_startSize + d.y()));
        break;
    case UIAlign::Bottom:
        n->resize(n->width(), qMax(0, m_startSize - d.y()));
        break;
    default:
        return;
    }
    // Resizing the neighbour alone would leave the splitter and the client area where they were;
    // the new layout moves them along with it.
    if (parentWidget())
        RealignChildren(parentWidget());
}

// ---- Helpers ------------------------------------------------------------

QColor AColorToQColor(int32_t colour) {
    // The number holds red in the lowest byte, then green, then blue: 0x00FF8000 is red 0, green
    // 128, blue 255. It is made unsigned first so that a negative value is tested by its top byte
    // like any other.
    auto v = uint32_t(colour);
    if (v & 0xFF000000u) // a system colour: the window face of the palette
        return QApplication::palette().color(QPalette::Button);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The inverse for plain colours. Transparency is dropped, so the top byte is 0 and the result is
// never taken for a system colour.
int32_t QColorToAColor(const QColor& colour) {
    return int32_t(uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) |
                   (uint32_t(colour.blue()) << 16));
}

// Returns its argument so that a creator can register and return in one expression; null passes
// through unregistered. Registering also starts the watch, so the object leaves the registries by
// itself when it is destroyed.
QObject* RegisterUIObject(QObject* object) {
    if (object) {
        reg().objects.push_back(object);
        reg().watch(object);
    }
    return object;
}

QObject* FindUIObject(QObject* object) {
    if (!object)
        return nullptr;
    for (QObject* o : reg().objects)
        if (o == object)
            return o;
    return nullptr;
}

int UIObjectRegistryCount() {
    return int(reg().objects.size());
}

// The objects live on, but functions that ask isRegistered refuse them from now on. The handler
// lists and the menu entries are kept.
void ClearUIObjectRegistry() {
    reg().objects.clear();
}

// The items stay in their menus, but clicks find no entry and do nothing. FindOrInsertMenuItem
// enters an existing item again, without its old handler and with weight 0.
void ClearMenuItemRegistry() {
    reg().menuItems.clear();
}

int MenuItemRegistryCount() {
    return int(reg().menuItems.size());
}

// Maps what a caller calls the parent to the widget that can hold children. For a main window that
// is the central widget, made here on first use, as direct children would lie under its bars and
// docks.
QWidget* UIContainerOf(QObject* parent) {
    if (auto* main = qobject_cast<QMainWindow*>(parent)) {
        if (!main->centralWidget()) {
            auto* client = new TUIPanel(main);
            client->setFrameShape(QFrame::NoFrame);
            client->setObjectName(QStringLiteral("ClientArea"));
            main->setCentralWidget(client);
        }
        return main->centralWidget();
    }
    // Menus are widgets in Qt but cannot hold controls. Null makes the creators build a control
    // without a parent, which they then leave hidden.
    if (qobject_cast<QMenuBar*>(parent) || qobject_cast<QMenu*>(parent))
        return nullptr;
    return asWidget(parent);
}

// The alignment is kept as a property of the widget, so plain Qt widgets can be aligned as well as
// the classes of this module. The parent is laid out at once, with the size the widget has now.
void SetWidgetAlign(QWidget* widget, int align) {
    if (!widget)
        return;
    widget->setProperty("vzAlign", align);
    if (QWidget* p = widget->parentWidget()) {
        // Repeated for each aligned child without harm: Qt keeps an event filter only once per
        // object and moves it to the front when it is installed again.
        p->installEventFilter(&alignFilter());
        RealignChildren(p);
    }
}

// A widget that was never aligned has no such property, and the missing value reads as 0.
int WidgetAlign(const QWidget* widget) {
    return widget ? widget->property("vzAlign").toInt() : UIAlign::None;
}

// Cuts strips off the free rectangle `r`. In a 200 x 100 parent a top widget 20 high leaves 200 x
// 80 from y = 20; a left widget 50 wide then gets that height of 80, and the client receives x 50,
// y 20, 150 x 80. A strip keeps its own thickness and only its length is set.
void RealignChildren(QWidget* parent) {
    if (!parent)
        return;
    QRect r = parent->contentsRect();
    std::vector<QWidget*> aligned;
    // Hidden widgets give up their place, so hiding one and laying out again lets the others close
    // the gap. Tool bars are left out, and so are child windows, which have their own place on the
    // screen.
    for (QObject* o : parent->children())
        if (auto* w = asWidget(o); w && !w->isWindow() && !w->isHidden() &&
                                   WidgetAlign(w) != UIAlign::None && !qobject_cast<QToolBar*>(w))
            aligned.push_back(w);
    // The side is the outer loop: top and bottom strips take the full width before any left or
    // right strip is placed, whichever was created first.
    for (int side : {UIAlign::Top, UIAlign::Bottom, UIAlign::Left, UIAlign::Right})
        for (QWidget* w : aligned) {
            if (WidgetAlign(w) != side)
                continue;
            switch (side) {
            case UIAlign::Top:
                w->setGeometry(r.left(), r.top(), r.width(), w->height());
                r.setTop(r.top() + w->height());
                break;
            // QRect::bottom() is the last row inside the rectangle, hence the + 1: in 100 rows it
            // is 99, and a strip 10 high starts at 99 + 1 - 10 = 90. The right side works the same
            // way.
            case UIAlign::Bottom:
                w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
                r.setBottom(r.bottom() - w->height());
                break;
            case UIAlign::Left:
                w->setGeometry(r.left(), r.top(), w->width(), r.height());
                r.setLeft(r.left() + w->width());
                break;
            case UIAlign::Right:
                w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
                r.setRight(r.right() - w->width());
                break;
            }
        }
    // The client comes last because only now is the remaining room known. It takes no room from
    // `r`, so several client widgets lie on top of one another.
    for (QWidget* w : aligned)
        if (WidgetAlign(w) == UIAlign::Client)
            w->setGeometry(r);
}

// ---- Creation -------------------------------------------------------------

TUIPanel* CreatePanel(QObject* parent) {
    auto* panel = new TUIPanel(UIContainerOf(parent));
    // A child added to a parent that is already on screen stays hidden until shown. Without a
    // parent, show() would open the control as a window of its own, so it is left hidden then.
    if (panel->parentWidget())
        panel->show();
    RegisterUIObject(panel);
    return panel;
}

QWidget* CreateBitButton(QObject* parent) {
    QPushButton* button;
    // A tool bar places its widgets itself and has to be told about them through addWidget; a mere
    // child of the bar would not be arranged.
    if (auto* bar = qobject_cast<QToolBar*>(parent)) {
        button = new QPushButton(bar);
        bar->addWidget(button);
    } else {
        button = new QPushButton(UIContainerOf(parent));
        if (button->parentWidget())
            button->show();
    }
    // In a dialog Qt otherwise makes push buttons candidates for the Enter key, and Enter could
    // press whichever had the focus. SetBitButtonKind names the default button explicitly.
    button->setAutoDefault(false);
    // The handler runs first and the dialog closes afterwards, so the handler still finds the form
    // open. The modal result is read before the handler is called: a change the handler makes to
    // it counts from the next click.
    QObject::connect(button, &QPushButton::clicked, button, [button] {
        int result = button->property("vzModalResult").toInt();
        buttonClickDispatch(button);
        if (result != UIModal::None)
            if (auto* dialog = qobject_cast<QDialog*>(button->window()))
                dialog->done(result);
    });
    RegisterUIObject(button);
    // Without this empty entry SetControlOnClick would find nothing to fill, and a handler given
    // later would be lost.
    reg().buttons.push_back({button, nullptr});
    return button;
}

// Kind 1 is the OK button and the dialog's default, kind 2 the cancel button; other kinds leave
// the button as it is. The stored result is what the click code passes to QDialog::done.
void SetBitButtonKind(QWidget* w, int kind) {
    auto* button = qobject_cast<QPushButton*>(w);
    if (!button)
        return;
    if (kind == 1) {
        button->setProperty("vzModalResult", UIModal::Ok);
        button->setDefault(true);
        button->setText(QStringLiteral("OK"));
        button->setIcon(button->style()->standardIcon(QStyle::SP_DialogOkButton));
    } else if (kind == 2) {
        button->setProperty("vzModalResult", UIModal::Cancel);
        button->setText(QStringLiteral("Отмена"));
        button->setIcon(button->style()->standardIcon(QStyle::SP_DialogCancelButton));
    }
}

QWidget* CreateToolBar(QObject* parent) {
    QToolBar* bar;
    if (auto* main = qobject_cast<QMainWindow*>(parent)) {
        bar = new QToolBar(main);
        main->addToolBar(bar);
    } else {
        // Outside a main window nothing arranges the bar: RealignChildren skips tool bars, so the
        // place at the top and the parent's present width are set here.
        bar = new QToolBar(UIContainerOf(parent));
        bar->resize(bar->sizeHint());
        if (bar->parentWidget())
            bar->show();
        bar->setProperty("vzAlign", UIAlign::Top);
        if (QWidget* p = bar->parentWidget()) {
            bar->setGeometry(0, 0, p->width(), bar->sizeHint().height());
        }
    }
    bar->setMovable(false);
    RegisterUIObject(bar);
    return bar;
}

QWidget* AddToolButton(QObject* toolBar, const QString& name, const QString& caption,
                       const QString& hint, TUIHandler handler, int /*weight*/) {
    // Buttons stand in the order they were made.
    QWidget* button = CreateBitButton(toolBar);
    button->setObjectName(name);
    // The size is fixed because a tool bar's layout would otherwise follow the caption's width.
    // The `weight` argument has no influence on the order.
    button->setFixedSize(24, 24);
    static_cast<QPushButton*>(button)->setText(caption);
    button->setToolTip(hint);
    SetControlOnClick(button, handler);
    return button;
}

// Kind 1 makes a radio group, any other value a list. A parent that is unregistered or cannot hold
// controls gives null. Only the list gets a handler entry, so SetControlOnClick has no effect on a
// radio group.
QWidget* CreateListControl(QObject* parent, int kind) {
    if (!isRegistered(parent))
        return nullptr;
    QWidget* container = UIContainerOf(parent);
    if (!container)
        return nullptr;
    if (kind == 1) {
        auto* group = new TUIRadioGroup(container);
        group->show();
        RegisterUIObject(group);
        return group;
    }
    auto* list = new QListWidget(container);
    // Shown before it is aligned, since RealignChildren passes over hidden widgets and would leave
    // the new list at its default place.
    list->show();
    SetWidgetAlign(list, UIAlign::Client);
    RegisterUIObject(list);
    reg().listBoxes.push_back({list, nullptr});
    QObject::connect(list, &QListWidget::clicked, list, [list] {
        if (THandlerEntry* e = findEntry(reg().listBoxes, list))
            if (e->handler)
                e->handler(UIHandle(list), nullptr);
    });
    return list;
}

// ---- Property setters -------------------------------------------------------

int SetControlAlign(QObject* object, int align) {
    // A form keeps its own place on the screen, so windows are left out even when they have a
    // parent.
    if (auto* w = asWidget(object); w && !w->isWindow())
        SetWidgetAlign(w, align);
    return 0;
}

void SetControlHint(QObject* object, const QString& text) {
    if (auto* w = asWidget(object))
        w->setToolTip(text);
    else if (auto* a = qobject_cast<QAction*>(object))
        a->setToolTip(text);
}

void SetControlName(QObject* object, const QString& text) {
    if (asWidget(object) || qobject_cast<QAction*>(object))
        object->setObjectName(text);
}

// Replaces the handler of a push button, menu item or list, and a null handler switches it off.
// Other kinds of object, and those without an entry, are ignored; the result is 0 in every case.
int SetControlOnClick(QObject* object, TUIHandler handler) {
    if (!object)
        return 0;
    if (qobject_cast<QPushButton*>(object)) {
        if (THandlerEntry* e = findEntry(reg().buttons, object))
            e->handler = handler;
    } else if (qobject_cast<QAction*>(object)) {
        int index = findMenuEntry(object);
        if (index >= 0)
            reg().menuItems[size_t(index)].handler = handler;
    } else if (qobject_cast<QListWidget*>(object)) {
        if (THandlerEntry* e = findEntry(reg().listBoxes, object))
            e->handler = handler;
    }
    return 0;
}

// Only page controls take a handler here. The result is -1 just for a null object; an object of
// another kind gives 0 although nothing was stored.
int SetControlOnChange(QObject* object, TUIHandler handler) {
    if (!object)
        return -1;
    if (auto* pages = qobject_cast<QTabWidget*>(object)) {
        if (THandlerEntry* e = findEntry(reg().pageControls, pages)) {
            e->handler = handler;
            // One connection however often the handler changes.
            if (!pages->property("vzDispatch").toBool()) {
                QObject::connect(pages, &QTabWidget::currentChanged, pages,
                                 [pages] { pageControlChangeDispatch(pages); });
                pages->setProperty("vzDispatch", true);
            }
        }
    }
    // Calendars get no change dispatch: none of their users asks for one.
    return 0;
}

// For an aligned widget the layout that follows has the last word: a top-aligned widget moved to
// (50, 50) returns to its strip at once.
int SetControlPosition(QObject* object, int left, int top) {
    if (!isRegistered(object))
        return 0;
    if (auto* w = asWidget(object)) {
        w->move(left, top);
        realignParentOf(w);
    }
    return 0;
}

// An aligned widget keeps only its thickness from the new size. A top-aligned widget resized to
// 300 x 40 stays as wide as its parent and becomes 40 high, and its siblings move up or down to
// suit.
int SetControlSize(QObject* object, int width, int height) {
    if (!isRegistered(object))
        return 0;
    if (auto* w = asWidget(object)) {
        w->resize(width, height);
        realignParentOf(w);
    }
    return 0;
}

// The result is -1 only for an object that is not registered. A registered control of a kind not
// listed here gives 0 and stays unchanged.
int SetControlText(QObject* object, const QString& text) {
    if (!isRegistered(object))
        return -1;
    if (auto* a = qobject_cast<QAction*>(object)) {
        a->setText(text);
        return 0;
    }
    auto* w = asWidget(object);
    if (!w)
        return 0;
    // Asked before the kinds below, so a window takes the text as its title whatever its class is.
    if (w->isWindow())
        w->setWindowTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* button = qobject_cast<QPushButton*>(w))
        button->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setPlainText(text);
    return 0;
}

int SetControlVisible(QObject* object, bool visible) {
    if (!object)
        return 0;
    // Widgets must be registered, actions need not be: an unregistered widget falls through to the
    // cast below, which fails, and nothing happens.
    if (isRegistered(object)) {
        if (auto* w = asWidget(object)) {
            w->setVisible(visible);
            if (visible && w->isWindow()) {
                w->raise();
                w->activateWindow();
            }
            // Hiding an aligned widget frees its strip and showing it claims the strip again, so
            // the siblings have to be placed anew in both cases.
            realignParentOf(w);
            return 0;
        }
    }
    if (auto* a = qobject_cast<QAction*>(object))
        a->setVisible(visible);
    return 0;
}

// Works on unregistered widgets too, and gives back the requested width, not the one the widget
// has after the layout.
int SetControlWidth(QObject* object, int width) {
    if (auto* w = asWidget(object)) {
        w->resize(width, w->height());
        realignParentOf(w);
    }
    return width;
}

// True means the focus was asked for. A disabled, invisible or non-focusable widget is refused
// beforehand, so the caller learns that the call would have had no effect.
bool SetControlFocus(QObject* object) {
    auto* w = asWidget(object);
    if (!w || !w->isEnabled() || !w->isVisible() || w->focusPolicy() == Qt::NoFocus)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

// An empty name keeps the family and a size of 0 keeps the size, so either can be changed alone.
// Controls other than labels are ignored.
int SetLabelFont(QObject* object, const QString& fontName, int size) {
    if (auto* label = qobject_cast<QLabel*>(object)) {
        QFont f = label->font();
        if (!fontName.isEmpty())
            f.setFamily(fontName);
        if (size != 0)
            f.setPointSize(size);
        label->setFont(f);
    }
    return 0;
}

// Answers for actions, windows and single-line edits only. SetControlText also writes labels,
// buttons and memos, but reading those gives an empty text here.
QString GetControlText(QObject* object) {
    if (auto* a = qobject_cast<QAction*>(object))
        return a->text();
    if (auto* w = asWidget(object)) {
        if (w->isWindow())
            return w->windowTitle();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
    }
    return {};
}

// ---- Menus ----------------------------------------------------------------

QObject* MenuRootOf(QObject* form) {
    // menuWidget() is asked rather than menuBar(), because menuBar() would create an empty bar in
    // a window that has none. Such a window gives null.
    if (auto* main = qobject_cast<QMainWindow*>(form))
        return qobject_cast<QMenuBar*>(main->menuWidget());
    return nullptr;
}

// Compares the full object name, so the caller supplies the "mi" prefix that FindOrInsertMenuItem
// puts before names. Only direct children are searched.
QObject* FindChildMenuItem(QObject* parent, const QString& name) {
    QWidget* container = menuContainer(parent, false);
    if (!container)
        return nullptr;
    for (QAction* a : container->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Gives 1 when the name already exists under the parent, 0 when a new item was made, and -2 when
// the parent is null or cannot hold items. `entryIndex` is written only in the first two cases,
// and caption and weight of an existing item are not touched.
int FindOrInsertMenuItem(QObject* parent, const QString& name, const QString& caption, int weight,
                         int* entryIndex) {
    if (!parent)
        return -2;
    auto& items = reg().menuItems;
    const QString itemName = QStringLiteral("mi") + name;
    if (QObject* child = FindChildMenuItem(parent, itemName)) {
        int index = findMenuEntry(child);
        // The item is in the menu but not in the registry, for instance after
        // ClearMenuItemRegistry. It is entered again so that a handler can be set for it.
        if (index < 0) {
            items.push_back({parent, child, nullptr, 0});
            reg().watch(child);
            index = int(items.size()) - 1;
        }
        if (entryIndex)
            *entryIndex = index;
        return 1;
    }
    // Before the registered sibling with the least weight above the new one;
    // equal weights do not attract and a MaxInt sibling stays last.
    QObject* before = nullptr;
    int beforeWeight = 0;
    // With siblings of weight 10, 30 and 50, a new item of 20 goes before 30. A second item of 30
    // finds only 50 above it, so it lands behind the first 30 and equal weights keep the order
    // they came in.
    for (const auto& e : items) {
        if (e.parent != parent || e.weight <= weight || e.weight == kMaxWeight)
            continue;
        if (!before || e.weight < beforeWeight) {
            before = e.item;
            beforeWeight = e.weight;
        }
    }
    QWidget* container = menuContainer(parent, true);
    if (!container)
        return -2;
    // A separator carries no text: a text would make it a section heading,
    // which the menu neither collapses nor hides at its ends.
    const bool separator = caption == QStringLiteral("-");
    auto* action = new QAction(separator ? QString() : caption, container);
    action->setObjectName(itemName);
    if (separator)
        action->setSeparator(true);
    QObject::connect(action, &QAction::triggered, action,
                     [action] { menuItemClickDispatch(action); });
    auto* beforeAction = qobject_cast<QAction*>(before);
    // A registered sibling need not sit in this container, as UI_RegisterMenuItem records an item
    // without inserting it. The new item then goes to the end.
    if (beforeAction && container->actions().contains(beforeAction))
        container->insertAction(beforeAction, action);
    else
        container->addAction(action);
    RegisterUIObject(action);
    items.push_back({parent, action, nullptr, weight});
    reg().watch(parent);
    if (entryIndex)
        *entryIndex = int(items.size()) - 1;
    return 0;
}

// The handler is stored only for an item made by this call, so a second call with the same name
// returns the first item with its first handler. Use SetControlOnClick to replace it.
QObject* AddChildMenuItem(QObject* parent, const QString& name, const QString& caption,
                          TUIHandler handler, int weight) {
    int index = -1;
    int found = FindOrInsertMenuItem(parent, name, caption, weight, &index);
    if (found == -2 || index < 0)
        return nullptr;
    auto& entry = reg().menuItems[size_t(index)];
    if (found == 0)
        entry.handler = handler;
    return entry.item;
}

QObject* UIMainMenuRoot(); // the shell's

// An empty parent name means the top level of the main menu; otherwise the parent must be a direct
// child of it, as deeper levels are not searched. A missing root or parent gives null, and an
// existing item is returned unchanged.
QObject* AddMainMenuItem(const QString& parentName, const QString& name, const QString& caption,
                         TUIHandler handler, int weight) {
    QObject* root = UIMainMenuRoot();
    if (!root)
        return nullptr;
    QObject* parent = root;
    if (!parentName.isEmpty()) {
        parent = FindChildMenuItem(root, QStringLiteral("mi") + parentName);
        if (!parent)
            return nullptr;
    }
    if (QObject* existing = FindChildMenuItem(parent, QStringLiteral("mi") + name))
        return existing;
    return AddChildMenuItem(parent, name, caption, handler, weight);
}

// ---- Edits ----------------------------------------------------------------

bool GetEditFloat(QObject* object, double& number) {
    // An empty field counts as 0 and succeeds. On unreadable text `number` keeps its old value,
    // and the field gets the focus with its text selected so that the user can type over it.
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit)
        return false;
    if (edit->text().isEmpty()) {
        number = 0;
        return true;
    }
    double value = 0;
    if (TryTextToFloat(edit->text(), value)) {
        number = value;
        return true;
    }
    edit->setFocus();
    edit->selectAll();
    return false;
}

// Widens the field to show the text, up to half the screen: a text needing 900 pixels on a screen
// 1600 wide gets 800. The minimum width only ever grows, so a shorter text later does not narrow
// the field.
void ShowTextFromStart(QLineEdit* edit, const QString& text) {
    if (!edit)
        return;
    edit->setText(text);
    const QScreen* screen = edit->screen();
    const int most = screen ? screen->availableGeometry().width() / 2 : 600;
    // The text, the edit's text margins and its frame.
    const QMargins m = edit->textMargins();
    const int needed = edit->fontMetrics().horizontalAdvance(text) + m.left() + m.right() +
                       2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) +
                       8;
    edit->setMinimumWidth(std::max(edit->minimumWidth(), std::min(needed, most)));
    // setText leaves the cursor at the end, which would scroll a text that is too long to its
    // tail; position 0 brings the beginning into view.
    edit->setCursorPosition(0);
}

// ---- Table procedures -------------------------------------------------------

extern "C" {

int32_t UI_SetAlign2(AUIObject control, int32_t align) {
    return guarded(-1, [&] { return SetControlAlign(UIObj(control), align); });
}
int32_t UI_SetPosition2(AUIObject object, int32_t left, int32_t top) {
    return guarded(-1, [&] { return SetControlPosition(UIObj(object), left, top); });
}
// The "2" forms of position, size, text and visibility hand the helper's result to the caller,
// while the forms without the 2 further down return nothing. Through UI_SetText2 a caller can thus
// tell an unregistered control by -1.
int32_t UI_SetSize2(AUIObject object, int32_t width, int32_t height) {
    return guarded(-1, [&] { return SetControlSize(UIObj(object), width, height); });
}
int32_t UI_SetText2(AUIObject object, const AWideChar* text) {
    return guarded(-1, [&] { return SetControlText(UIObj(object), wide(text)); });
}
int32_t UI_SetVisible2(AUIObject object, bool visible) {
    return guarded(-1, [&] { return SetControlVisible(UIObj(object), visible); });
}
AUIObject UI_AddSubMenuItem2(AUIObject parentItem, const AWideChar* name, const AWideChar* caption,
                             TUIHandler handler, int32_t, int32_t weight) {
    return guarded<AUIObject>(nullptr, [&] {
        return UIHandle(
            AddChildMenuItem(UIObj(parentItem), wide(name), wide(caption), handler, weight));
    });
}

AUIObject UI_CreatePanel(AUIObject parent, int32_t) {
    return guarded<AUIObject>(nullptr, [&] { return UIHandle(CreatePanel(UIObj(parent))); });
}

AUIObject UI_CreateButton(AUIObject parent) {
    return guarded<AUIObject>(nullptr, [&] { return UIHandle(CreateBitButton(UIObj(parent))); });
}

// Deletes the object at once, not through the event loop. Its `destroyed` signal clears the
// registries, and Qt deletes its children with it, so handles to those become invalid too. Null is
// accepted.
int32_t UI_FreeObject(AUIObject object) {
    std::unique_ptr<QObject> owned(UIObj(object));
    return 0;
}

// The caller's variable is cleared before the deletion, so code that runs while the object is
// being destroyed already finds null there.
void UI_FreeAndNil(AUIObject* object) {
    if (!object)
        return;
    AUIObject o = *object;
    *object = nullptr;
    UI_FreeObject(o);
}

bool UI_GetEnabled(AUIObject object) {
    if (auto* w = asWidget(UIObj(object)))
        return w->isEnabled();
    if (auto* a = qobject_cast<QAction*>(UIObj(object)))
        return a->isEnabled();
    return false;
}

int32_t UI_GetHeight(AUIObject control) {
    auto* w = asWidget(UIObj(control));
    return w ? w->height() : 0;
}

void UI_GetHint(AWideStr* out, AUIObject object) {
    QString text;
    if (auto* w = asWidget(UIObj(object)))
        text = w->toolTip();
    else if (auto* a = qobject_cast<QAction*>(UIObj(object)))
        text = a->toolTip();
    AWideAssign(out, text);
}

void UI_GetName(AWideStr* out, AUIObject object) {
    AWideAssign(out, object ? UIObj(object)->objectName() : QString());
}

void UI_GetText(AWideStr* out, AUIObject object) {
    AWideAssign(out, GetControlText(UIObj(object)));
}

// Tells whether the widget itself was hidden, not whether it can be seen: a shown control on a
// form that is not open yet gives true, which isVisible() would deny.
bool UI_GetVisible(AUIObject object) {
    if (auto* w = asWidget(UIObj(object)))
        return !w->isHidden();
    if (auto* a = qobject_cast<QAction*>(UIObj(object)))
        return a->isVisible();
    return false;
}

int32_t UI_GetWidth(AUIObject control) {
    auto* w = asWidget(UIObj(control));
    return w ? w->width() : 0;
}

int32_t UI_SetAlign(AUIObject control, int32_t align) {
    return SetControlAlign(UIObj(control), align);
}

int32_t UI_SetClientSize(AUIObject control, int32_t width, int32_t height) {
    if (auto* w = asWidget(UIObj(control))) {
        w->resize(width, height);
        realignParentOf(w);
    }
    return 0;
}

// Only windows, combo boxes, labels and panels take a colour; for other controls the call is
// ignored and still gives 0.
int32_t UI_SetColor(AUIObject control, int32_t colour) {
    QWidget* w = asWidget(UIObj(control));
    if (w && (w->isWindow() || qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) ||
              qobject_cast<TUIPanel*>(w)))
        setBackground(w, AColorToQColor(colour));
    return 0;
}

int32_t UI_SetEnabled(AUIObject object, bool enabled) {
    if (auto* w = asWidget(UIObj(object)))
        w->setEnabled(enabled);
    else if (auto* a = qobject_cast<QAction*>(UIObj(object)))
        a->setEnabled(enabled);
    return 0;
}

bool UI_SetFocus(AUIObject control) {
    return guarded(false, [&] { return SetControlFocus(UIObj(control)); });
}

void UI_SetHint(AUIObject object, const AWideChar* text) {
    SetControlHint(UIObj(object), wide(text));
}

void UI_SetName(AUIObject object, const AWideChar* text) {
    SetControlName(UIObj(object), wide(text));
}

void UI_SetOnChange(AUIObject object, TUIHandler handler) {
    swallow([&] { SetControlOnChange(UIObj(object), handler); });
}

int32_t UI_SetOnClick(AUIObject object, TUIHandler handler) {
    return guarded(0, [&] { return SetControlOnClick(UIObj(object), handler); });
}

void UI_SetPosition(AUIObject object, int32_t left, int32_t top) {
    swallow([&] { SetControlPosition(UIObj(object), left, top); });
}

void UI_SetSize(AUIObject object, int32_t width, int32_t height) {
    swallow([&] { SetControlSize(UIObj(object), width, height); });
}

void UI_SetText(AUIObject object, const AWideChar* text) {
    swallow([&] { SetControlText(UIObj(object), wide(text)); });
}

void UI_SetVisible(AUIObject object, bool visible) {
    swallow([&] { SetControlVisible(UIObj(object), visible); });
}

int32_t UI_SetWidth(AUIObject control, int32_t width) {
    return guarded(-1, [&] { return SetControlWidth(UIObj(control), width); });
}

// The source has no parent, so the caller must free it with UI_FreeObject. It is not entered among
// the registered objects, which is why watch is called here directly; without that its handler
// entry would outlive it.
AUIObject UI_CreateDataSource(void) {
    return guarded<AUIObject>(nullptr, [&] {
        auto* source = new TUIDataSource;
        reg().dataSources.push_back({source, nullptr});
        reg().watch(source);
        QObject::connect(source, &TUIDataSource::dataChanged, source, [source](QObject* field) {
            if (THandlerEntry* e = findEntry(reg().dataSources, source))
                if (e->handler)
                    e->handler(UIHandle(source), UIHandle(field));
        });
        return UIHandle(source);
    });
}

// Replaces the handler of a source made by UI_CreateDataSource; the handler is called with the
// source and the changed field. Unknown handles are ignored.
void UI_SetDataSourceOnChange(AUIObject dataSource, TUIHandler handler) {
    if (THandlerEntry* e = findEntry(reg().dataSources, UIObj(dataSource)))
        e->handler = handler;
}

// The date is set to 0 before anything is read, so it is 0 both for an empty field, which
// succeeds, and for unreadable text, which fails. GetEditFloat differs: it leaves its number alone
// on failure.
bool UI_GetEditDate(AUIObject object, double* date) {
    return guarded(false, [&] {
        auto* edit = qobject_cast<QLineEdit*>(UIObj(object));
        if (!edit || !date)
            return false;
        *date = 0;
        const QString text = edit->text();
        // A field with a date mask and no digits typed is not empty but holds its blanks and
        // points, so this text counts as empty too.
        if (text.isEmpty() || text == QStringLiteral("  .  .  "))
            return true;
        QDate parsed;
        if (TryTextToDate(text, parsed)) {
            *date = DateTimeToDays(QDateTime(parsed, QTime(0, 0)));
            return true;
        }
        edit->selectAll();
        edit->setFocus();
        return false;
    });
}

bool UI_GetEditFloat(AUIObject edit, double* number) {
    return guarded(false, [&] { return number && GetEditFloat(UIObj(edit), *number); });
}

// Empty text gives 0 and true. Text that is no integer gives false, leaves the number as it was,
// and selects the field for correction.
bool UI_GetEditInt(AUIObject object, int32_t* number) {
    return guarded(false, [&] {
        auto* edit = qobject_cast<QLineEdit*>(UIObj(object));
        if (!edit || !number)
            return false;
        if (edit->text().isEmpty()) {
            *number = 0;
            return true;
        }
        int value = 0;
        if (TryTextToInt(edit->text(), value)) {
            *number = value;
            return true;
        }
        edit->setFocus();
        edit->selectAll();
        return false;
    });
}

// Kind 0 is a plain edit, kind 1 an edit with a "..." button that calls the handler; other kinds
// give null. Only the edit's handle is returned: the button is a sibling, not a child, so it does
// not follow when the edit is moved, hidden or freed.
AUIObject UI_CreateEditEx(AUIObject parent, int32_t kind, TUIHandler handler, int32_t left,
                          int32_t top, int32_t width) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        if (kind != 0 && kind != 1)
            return nullptr;
        auto* edit = new QLineEdit(UIContainerOf(UIObj(parent)));
        edit->setGeometry(left, top, width, edit->sizeHint().height());
        if (edit->parentWidget())
            edit->show();
        RegisterUIObject(edit);
        if (kind == 1) {
            QWidget* button = CreateBitButton(UIObj(parent));
            // The button lies inside the right end of the edit: with left 10 and width 100 it
            // covers x 90 to 108, two pixels short of the edit's edge at 110. Being created later,
            // it is drawn above the edit.
            button->setGeometry(left + width - 20, top + 2, 18, 18);
            static_cast<QPushButton*>(button)->setText(QStringLiteral("..."));
            SetControlOnClick(button, handler);
        }
        return UIHandle(edit);
    });
}

AUIObject UI_CreateEdit(AUIObject parent) {
    return UI_CreateEditEx(parent, 0, nullptr, 0, 0, 100);
}

AUIObject UI_CreateImage(AUIObject parent) {
    return guarded<AUIObject>(nullptr, [&] {
        auto* image = new TUIImage(UIContainerOf(UIObj(parent)));
        if (image->parentWidget())
            image->show();
        return UIHandle(RegisterUIObject(image));
    });
}

// A file that cannot be loaded gives false and leaves the earlier picture in place, since the
// widget is changed only after the load succeeded.
bool UI_LoadImage(AUIObject object, const AWideChar* fileName) {
    return guarded(false, [&] {
        auto* image = qobject_cast<TUIImage*>(UIObj(object));
        if (!image)
            return false;
        QPixmap pixmap;
        if (!pixmap.load(wide(fileName)))
            return false;
        image->setPicture(pixmap);
        return true;
    });
}

AUIObject UI_CreateLabel(AUIObject parent) {
    return guarded<AUIObject>(nullptr, [&] {
        auto* label = new QLabel(UIContainerOf(UIObj(parent)));
        if (label->parentWidget())
            label->show();
        return UIHandle(RegisterUIObject(label));
    });
}

void UI_SetFont(AUIObject control, const AWideChar* fontName, int32_t size) {
    if (auto* w = asWidget(UIObj(control))) {
        QFont f = w->font();
        f.setFamily(wide(fontName));
        if (size > 0)
            f.setPointSize(size);
        w->setFont(f);
        // A label outside a layout keeps its old size when the font grows, and its text would be
        // cut off; the other controls keep the size they were given.
        if (auto* label = qobject_cast<QLabel*>(w))
            label->adjustSize();
    }
}

// Returns the position of the new item counted from 0, or -1 when the object is not registered or
// is neither a list nor a radio group.
int32_t UI_AddListItem(AUIObject object, const AWideChar* text) {
    return guarded(-1, [&] {
        QObject* o = UIObj(object);
        if (!isRegistered(o))
            return -1;
        if (auto* list = qobject_cast<QListWidget*>(o)) {
            list->addItem(wide(text));
            return int(list->count()) - 1;
        }
        // The radio group class has no Q_OBJECT macro, so qobject_cast cannot recognise it and the
        // C++ cast is needed.
        if (auto* group = dynamic_cast<TUIRadioGroup*>(o))
            return group->addItem(wide(text));
        return -1;
    });
}

void UI_ClearList(AUIObject object) {
    swallow([&] {
        QObject* o = UIObj(object);
        if (!isRegistered(o))
            return;
        if (auto* list = qobject_cast<QListWidget*>(o))
            list->clear();
        else if (auto* group = dynamic_cast<TUIRadioGroup*>(o))
            group->clear();
    });
}

AUIObject UI_CreateListBox(AUIObject parent) {
    return guarded<AUIObject>(nullptr,
                              [&] { return UIHandle(CreateListControl(UIObj(parent), 0)); });
}

AUIObject UI_AddMenuItem(const AWideChar* parentName, const AWideChar* name,
                         const AWideChar* caption, TUIHandler handler, int32_t, int32_t weight) {
    return guarded<AUIObject>(nullptr, [&] {
        return UIHandle(
            AddMainMenuItem(wide(parentName), wide(name), wide(caption), handler, weight));
    });
}

AUIObject UI_AddMenuItemByPath(const AWideChar* parentName, const AWideChar* name,
                               const AWideChar* caption, TUIHandler handler, int32_t reserved,
                               int32_t weight) {
    return UI_AddMenuItem(parentName, name, caption, handler, reserved, weight);
}

AUIObject UI_GetMenuItems(AUIObject menu) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        QObject* o = UIObj(menu);
        if (!isRegistered(o))
            return nullptr;
        if (qobject_cast<QMenuBar*>(o) || qobject_cast<QMenu*>(o))
            return UIHandle(o); // a menu is its own root item
        return nullptr;
    });
}

AUIObject UI_CreatePopupMenu(int32_t) {
    return guarded<AUIObject>(nullptr, [&] { return UIHandle(new QMenu); });
}

AUIObject UI_AddSubMenuItem(AUIObject parentItem, const AWideChar* name, const AWideChar* caption,
                            TUIHandler handler, int32_t reserved, int32_t weight) {
    return UI_AddSubMenuItem2(parentItem, name, caption, handler, reserved, weight);
}

// Only records an item that already exists: it is not put into a menu here. Its weight then lets
// FindOrInsertMenuItem place later items of the same parent in front of it.
AUIObject UI_RegisterMenuItem(AUIObject parentItem, AUIObject item, int32_t weight) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        QObject* i = UIObj(item);
        if (!i)
            return nullptr;
        RegisterUIObject(i);
        reg().menuItems.push_back({UIObj(parentItem), i, nullptr, weight});
        reg().watch(UIObj(parentItem));
        return item;
    });
}

AUIObject UI_FindMenuItem(AUIObject parentItem, const AWideChar* name) {
    return guarded<AUIObject>(
        nullptr, [&] { return UIHandle(FindChildMenuItem(UIObj(parentItem), wide(name))); });
}

AUIObject UI_AddPage(AUIObject pageControl, const AWideChar* name, const AWideChar* caption) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        auto* pages = qobject_cast<QTabWidget*>(UIObj(pageControl));
        if (!pages || !isRegistered(pages))
            return nullptr;
        // The page starts without a parent because addTab gives it one, and the tab widget owns it
        // from then on. Adding the first page also makes it current, so a change handler that is
        // already set is called during this step.
        auto* page = new TUIPanel;
        page->setFrameShape(QFrame::NoFrame);
        page->setObjectName(wide(name));
        pages->addTab(page, wide(caption));
        return UIHandle(RegisterUIObject(page));
    });
}

AUIObject UI_CreatePageControl(AUIObject parent) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        QObject* p = UIObj(parent);
        QWidget* container = isRegistered(p) ? UIContainerOf(p) : nullptr;
        if (!container)
            return nullptr;
        auto* pages = new QTabWidget(container);
        pages->show();
        SetWidgetAlign(pages, UIAlign::Client);
        RegisterUIObject(pages);
        // The empty entry SetControlOnChange needs. Qt's signal is connected only when a handler
        // is first set, so until then changing pages costs nothing.
        reg().pageControls.push_back({pages, nullptr});
        return UIHandle(pages);
    });
}

// The step is stored on the bar for UI_StepProgressBar and does not depend on `maximum`. With a
// maximum of 0 Qt shows a busy indicator instead of a proportion.
AUIObject UI_CreateProgressBar(AUIObject parent, int32_t maximum) {
    return guarded<AUIObject>(nullptr, [&] {
        auto* bar = new QProgressBar(UIContainerOf(UIObj(parent)));
        bar->setRange(0, maximum);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setProperty("vzStep", 10);
        if (bar->parentWidget())
            bar->show();
        return UIHandle(RegisterUIObject(bar));
    });
}

int32_t UI_StepProgressBar(AUIObject object) {
    return guarded(-1, [&] {
        auto* bar = qobject_cast<QProgressBar*>(UIObj(object));
        if (!bar)
            return -1;
        QVariant step = bar->property("vzStep");
        return stepProgress(bar, step.isValid() ? step.toInt() : 10);
    });
}

// Sides 0 to 3 mean top, left, bottom and right, and any other number means left. The splitter
// acts on the widget of the same side made before it, so the order of the create calls matters.
AUIObject UI_CreateSplitter(AUIObject parent, int32_t side) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        QObject* p = UIObj(parent);
        QWidget* container = isRegistered(p) ? UIContainerOf(p) : nullptr;
        if (!container)
            return nullptr;
        auto* splitter = new TUISplitter(container);
        // Only the thickness of 3 survives the alignment below, which sets place and length. For
        // top and bottom the two measures are exchanged, otherwise the strip would be 100 pixels
        // high.
        splitter->setGeometry(200, 0, 3, 100);
        splitter->show();
        static const int kAlign[] = {UIAlign::Top, UIAlign::Left, UIAlign::Bottom, UIAlign::Right};
        int align = (side >= 0 && side <= 3) ? kAlign[side] : UIAlign::Left;
        if (align == UIAlign::Top || align == UIAlign::Bottom) {
            splitter->resize(100, 3);
            splitter->setCursor(Qt::SizeVerCursor);
        }
        SetWidgetAlign(splitter, align);
        return UIHandle(RegisterUIObject(splitter));
    });
}

// Returns the index of the last paragraph, counted from 0: the first line added to an empty memo
// gives 0, the next 1. A text with line breaks gives the index of its last line. Other objects
// give -1.
int32_t UI_AddMemoLine(AUIObject memo, const AWideChar* text) {
    return guarded(-1, [&] {
        QObject* o = UIObj(memo);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) {
            plain->appendPlainText(wide(text));
            return plain->document()->blockCount() - 1;
        }
        if (auto* rich = qobject_cast<QTextEdit*>(o)) {
            rich->append(wide(text));
            return rich->document()->blockCount() - 1;
        }
        return -1;
    });
}

AUIObject UI_CreateMemo(AUIObject parent, bool rich) {
    return guarded<AUIObject>(nullptr, [&] {
        QWidget* container = UIContainerOf(UIObj(parent));
        QWidget* memo = rich ? static_cast<QWidget*>(new QTextEdit(container))
                             : static_cast<QWidget*>(new QPlainTextEdit(container));
        // Pasted text arrives without its formatting, although the control could show it.
        if (rich)
            static_cast<QTextEdit*>(memo)->setAcceptRichText(false);
        if (memo->parentWidget())
            memo->show();
        return UIHandle(RegisterUIObject(memo));
    });
}

void UI_SetMemoFont(AUIObject richEdit, const AWideChar* fontName, int32_t size) {
    if (auto* rich = qobject_cast<QTextEdit*>(UIObj(richEdit))) {
        QFont f = rich->font();
        if (QString name = wide(fontName); !name.isEmpty())
            f.setFamily(name);
        if (size > 0)
            f.setPointSize(size);
        rich->setFont(f);
    }
}

void UI_SetReadOnly(AUIObject memo, bool readOnly) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(UIObj(memo)))
        plain->setReadOnly(readOnly);
    else if (auto* rich = qobject_cast<QTextEdit*>(UIObj(memo)))
        rich->setReadOnly(readOnly);
}

// Bit 1 allows the horizontal bar and bit 2 the vertical one, so 3 allows both and 0 none. An
// allowed bar appears only when needed. Lists and trees are scroll areas as well, hence the
// explicit test for the two memo classes.
void UI_SetScrollBars(AUIObject memo, int32_t kind) {
    auto* area = qobject_cast<QAbstractScrollArea*>(UIObj(memo));
    if (!area || !(qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area)))
        return;
    area->setHorizontalScrollBarPolicy((kind & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy((kind & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void UI_SetWordWrap(AUIObject memo, bool wrap) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(UIObj(memo)))
        plain->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    else if (auto* rich = qobject_cast<QTextEdit*>(UIObj(memo)))
        rich->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

AUIObject UI_AddToolButton(AUIObject toolBar, const AWideChar* name, const AWideChar* caption,
                           const AWideChar* hint, TUIHandler handler, int32_t, int32_t weight) {
    return guarded<AUIObject>(nullptr, [&] {
        return UIHandle(
            AddToolButton(UIObj(toolBar), wide(name), wide(caption), wide(hint), handler, weight));
    });
}

AUIObject UI_CreateToolBar(AUIObject parent) {
    return guarded<AUIObject>(nullptr, [&] { return UIHandle(CreateToolBar(UIObj(parent))); });
}

// A null parent node makes a top-level node. The handle is a tree item, which is no QObject, so it
// may only come back here as `parentNode` and must not reach the functions that expect an object.
// The tree owns the node, and the handle dies with it.
AUIObject UI_AddTreeNode(AUIObject treeView, AUIObject parentNode, const AWideChar* text) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        auto* tree = qobject_cast<QTreeWidget*>(UIObj(treeView));
        if (!tree)
            return nullptr;
        auto* parent = static_cast<QTreeWidgetItem*>(parentNode);
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, wide(text));
        return static_cast<AUIObject>(node);
    });
}

AUIObject UI_CreateTreeView(AUIObject parent) {
    return guarded<AUIObject>(nullptr, [&]() -> AUIObject {
        QObject* p = UIObj(parent);
        QWidget* container = isRegistered(p) ? UIContainerOf(p) : nullptr;
        if (!container)
            return nullptr;
        auto* tree = new QTreeWidget(container);
        tree->setHeaderHidden(true);
        // Set before the alignment, because a left-aligned widget keeps its width while its height
        // comes from the parent.
        tree->resize(150, tree->height());
        tree->show();
        SetWidgetAlign(tree, UIAlign::Left);
        return UIHandle(RegisterUIObject(tree));
    });
}

int32_t UI_FreeForm(AUIObject form) {
    return UI_FreeObject(form);
}

AUIObject UI_GetFormMenu(AUIObject form) {
    QObject* f = UIObj(form);
    if (!isRegistered(f))
        return nullptr;
    return UIHandle(MenuRootOf(f));
}

AUIObject UI_CreateForm(void) {
    return guarded<AUIObject>(nullptr, [&] { return UIHandle(RegisterUIObject(new TUIForm)); });
}

// Styles 0, 1, 3, 4 and 5 choose frameless, fixed window, fixed dialog and, for the last two, tool
// window; any other number gives an ordinary resizable window. Child widgets are ignored, as
// window flags would tear them out of their parent.
void UI_SetFormBorderStyle(AUIObject form, int32_t style) {
    auto* w = asWidget(UIObj(form));
    if (!w || !w->isWindow())
        return;
    // Qt hides a window when its flags are changed, so its state is read first and the window is
    // shown again afterwards if it was open.
    bool visible = w->isVisible();
    // The flags are replaced as a whole below; this one belongs to UI_SetFormStyle and would be
    // lost if it were not carried over.
    Qt::WindowFlags keep = w->windowFlags() & Qt::WindowStaysOnTopHint;
    Qt::WindowFlags flags;
    switch (style) {
    case 0:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case 1:
        flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case 3:
        flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case 4:
    case 5:
        flags = Qt::Tool;
        break;
    default:
        flags = Qt::Window;
        break;
    }
    w->setWindowFlags(flags | keep);
    if (visible)
        w->show();
}

// Style 3 keeps the form above other windows and any other number ends that. The window is shown
// again for the same reason as in UI_SetFormBorderStyle.
void UI_SetFormStyle(AUIObject form, int32_t style) {
    auto* w = asWidget(UIObj(form));
    if (!w || !w->isWindow())
        return;
    bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, style == 3);
    if (visible)
        w->show();
}

// Centres now with the present size and sets the mark that makes a TUIForm centre itself again at
// every show. Other windows are centred only by this call.
void UI_CenterForm(AUIObject form, int32_t) {
    auto* w = asWidget(UIObj(form));
    if (!w || !w->isWindow())
        return;
    w->setProperty("vzCentred", true);
    if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
}

// Blocks in the dialog's own event loop until it closes, usually through a button with a modal
// result. Closing it in another way, or passing something that is no dialog, gives false.
bool UI_ShowModal(AUIObject form) {
    return guarded(false, [&] {
        auto* dialog = qobject_cast<QDialog*>(UIObj(form));
        return dialog && dialog->exec() == UIModal::Ok;
    });
}

// The chosen day at midnight as a day number; an object that is no calendar gives 0.
double UI_GetCalendarDate(AUIObject calendar) {
    return guarded(0.0, [&] {
        auto* c = qobject_cast<QCalendarWidget*>(UIObj(calendar));
        return c ? DateTimeToDays(QDateTime(c->selectedDate(), QTime(0, 0))) : 0.0;
    });
}

AUIObject UI_CreateCalendar(AUIObject parent) {
    return guarded<AUIObject>(nullptr, [&] {
        auto* c = new QCalendarWidget(UIContainerOf(UIObj(parent)));
        c->setFirstDayOfWeek(Qt::Sunday);
        if (c->parentWidget())
            c->show();
        return UIHandle(c);
    });
}

void UI_SetCalendarMonth(AUIObject calendar, int32_t month) {
    swallow([&] {
        if (auto* c = qobject_cast<QCalendarWidget*>(UIObj(calendar));
            c && month >= 1 && month <= 12) {
            QDate d = c->selectedDate();
            QDate shown(d.year(), month, 1);
            // The day is limited to the length of the new month: from 31 January, month 2 of a
            // year with 28 days in February selects the 28th. Without the limit the date would be
            // invalid and the selection would not move. Months outside 1 to 12 change nothing.
            c->setSelectedDate(QDate(d.year(), month, qMin(d.day(), shown.daysInMonth())));
            c->setCurrentPage(d.year(), month);
        }
    });
}

// Makes a strip 25 high at the top and a read-only editor in a fixed-width font that fills the
// rest of the parent. The result is the box number, not a handle.
int32_t UI_CreateTextBox(AUIObject parent) {
    return guarded(-1, [&] {
        QObject* owner = UIObj(parent);
        TTextBoxEntry entry;
        entry.owner = owner;
        TUIPanel* panel = CreatePanel(owner);
        panel->resize(100, 25);
        SetWidgetAlign(panel, UIAlign::Top);
        auto* rich = new QTextEdit(UIContainerOf(owner));
        rich->setAcceptRichText(false);
        rich->setReadOnly(true);
        rich->setLineWrapMode(QTextEdit::NoWrap);
        rich->setFont(QFont(QStringLiteral("Courier New"), 10));
        if (rich->parentWidget())
            rich->show();
        RegisterUIObject(rich);
        SetWidgetAlign(rich, UIAlign::Client);
        entry.panel = panel;
        entry.richEdit = rich;
        reg().textBoxes.push_back(entry);
        reg().watch(owner);
        reg().watch(panel);
        reg().watch(rich);
        // The size after adding is the new entry's position plus one, so numbers start at 1 and
        // stay valid for later boxes, because entries are never removed.
        return int(reg().textBoxes.size());
    });
}

int32_t UI_SetTextBoxText(int32_t textBox, const AWideChar* text) {
    return guarded(-1, [&] {
        auto& boxes = reg().textBoxes;
        if (textBox < 1 || size_t(textBox) > boxes.size())
            return -1;
        // If the editor was destroyed, the pointer here is null and SetControlText answers -1,
        // just as for a number out of range.
        return SetControlText(boxes[size_t(textBox) - 1].richEdit, wide(text));
    });
}

} // extern "C"
