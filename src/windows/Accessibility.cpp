#include "windows/Accessibility.h"

#include "windows/PlainText.h"

#include <QAccessibleWidget>
#include <QByteArray>
#include <QVariant>

namespace od {

namespace {

// The role a widget was given, and the class that gave it.
const char* const kRoleProperty = "od-accessible-role";
const char* const kRoleClassProperty = "od-accessible-role-class";

// Qt asks the factories for each class of an object in turn, from its own down to QObject, and
// keeps the first interface one gives. This one answers for the class that stated the role and
// its subclasses: never for a Qt class, so a widget that QWidget's destructor is tearing down
// (its own classes gone, its destroyed() already sent) is left to Qt's factory, which knows
// not to make an interface for it.
QAccessibleInterface* RoleFactory(const QString& aClassName, QObject* aObject) {
  if (!aObject || !aObject->isWidgetType()) return nullptr;
  const QVariant role = aObject->property(kRoleProperty);
  if (!role.isValid() ||
      aClassName != QLatin1String(aObject->property(kRoleClassProperty).toByteArray()))
    return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(aObject),
                               static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void SetAccessibleRole(QWidget* aWidget, QAccessible::Role aRole) {
  // Factories are tried last installed first: this one comes before Qt's own.
  static const bool installed = [] {
    QAccessible::installFactory(&RoleFactory);
    return true;
  }();
  (void)installed;
  aWidget->setProperty(kRoleProperty, int(aRole));
  aWidget->setProperty(kRoleClassProperty, QByteArray(aWidget->metaObject()->className()));
}

TNoticeBox::TNoticeBox(QWidget* aParent) : QWidget(aParent) {
  SetAccessibleRole(this, QAccessible::Notification);
}

void TNoticeBox::Announce(const QString& aName, const QStringList& aLines) {
  qsizetype whole = 0;
  const QString start = JoinedStart(aLines, kShownPageLimit + 1, &whole);
  // Each setter tells of its own change (NameChanged, DescriptionChanged) when it changes.
  setAccessibleName(ShownName(aName));
  setAccessibleDescription(ShownText(start, whole, kShownPageLimit));
  // A box off the screen says nothing; one on it is there already, and what a screen reader
  // waits for is told again.
  if (!isVisible()) return;
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

} // namespace od
