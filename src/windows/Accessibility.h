#pragma once
// What the program tells assistive technology (a screen reader, over AT-SPI on Linux) beyond
// what Qt's widgets tell by themselves.
//
// Roles. Qt gives a top-level QWidget the role of a client area, which AT-SPI calls "filler":
// a screen reader then has no window to announce when one of ours comes up, nor a window to
// name the controls in. A window of ours states its role (QAccessible::Window, AT-SPI's
// "frame") with SetAccessibleRole; its title stays its accessible name. Windows built on
// QDialog keep Qt's "dialog", and message boxes Qt's "alert".
//
// Announcements. Qt 6.4 has no announcement of its own (no live region; the Alert event never
// reaches AT-SPI). A screen reader speaks a box of the role Notification when it shows (Orca
// says its role, its name and, where it holds no label of its own, its description), whatever
// window has the focus: Announce gives such a box its name and text and tells that it shows.

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace od {

// Gives aWidget the role aRole for assistive technology, in place of the one Qt would give its
// class (its name, description and state stay Qt's). For a window, or a box that only holds
// other widgets: a control keeps Qt's own interface. Called in the constructor of aWidget's
// class, before anything asks for its interface (Qt keeps the first one it makes).
void SetAccessibleRole(QWidget* aWidget, QAccessible::Role aRole);

// A box whose role is Notification, announced each time Announce is called.
class TNoticeBox : public QWidget {
  Q_OBJECT
public:
  explicit TNoticeBox(QWidget* aParent = nullptr);

  // Makes aName the box's accessible name and aLines, joined with line ends, its description,
  // then tells assistive technology that the box shows (AT-SPI's object:state-changed:showing),
  // which a screen reader speaks; the box stays on the screen as it was. A box that is not on the
  // screen is only given the texts: Qt tells that it shows as it comes up (its page brought to
  // the front, its window shown), and a screen reader says it then. The name is cut as a
  // name, the text at kShownPageLimit characters (windows/PlainText.h): what is said is a page
  // at most, and the box that shows the text has the rest.
  void Announce(const QString& aName, const QStringList& aLines);
};

} // namespace od
