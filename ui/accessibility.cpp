// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/accessibility.h"

#include "ui/paintbox.h"
#include "ui/spinedit.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

// A number field as a spin box: its value is the number the field reads (the shown text, as
// typing leaves it), and Increase and Decrease step it as the arrow keys do.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SpinEditAccessible(SpinEdit *edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text field inside is the field itself, not a control of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        if (t == QAccessible::Name && edit()->accessibleName().isEmpty())
            return captionOf(edit());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return edit()->value(); }
    void setCurrentValue(const QVariant &value) override
    {
        if (!edit()->isReadOnly())
            edit()->setValue(value.toInt());
    }
    QVariant maximumValue() const override { return edit()->maxValue(); }
    QVariant minimumValue() const override { return edit()->minValue(); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::increaseAction()
                                                << QAccessibleActionInterface::decreaseAction();
    }
    void doAction(const QString &name) override
    {
        if (name == QAccessibleActionInterface::increaseAction() ||
            name == QAccessibleActionInterface::decreaseAction()) {
            if (!edit()->isReadOnly())
                edit()->stepBy(name == QAccessibleActionInterface::increaseAction() ? 1 : -1);
            return;
        }
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == QAccessibleActionInterface::increaseAction())
            return {QStringLiteral("Up")};
        if (name == QAccessibleActionInterface::decreaseAction())
            return {QStringLiteral("Down")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    SpinEdit *edit() const { return static_cast<SpinEdit *>(widget()); }

    // The text of the label that names the field (its buddy), without mnemonic marks.
    static QString captionOf(const SpinEdit *field)
    {
        if (!field->parentWidget())
            return QString();
        for (const QLabel *label : field->parentWidget()->findChildren<QLabel *>()) {
            if (label->buddy() == field)
                return QString(label->text()).remove(QLatin1Char('&'));
        }
        return QString();
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("SpinEdit"))
        return new SpinEditAccessible(static_cast<SpinEdit *>(widget));
    if (className == QLatin1String("PaintBox"))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (className == QLatin1String("TFpoly"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    // Qt keeps the list of factories; the same one twice would only be asked twice.
    QAccessible::removeFactory(factory);
    QAccessible::installFactory(factory);
}
