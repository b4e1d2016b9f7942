#pragma once
// A window's controls, found by their object names as a user finds them by their places.

#include <QObject>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace od {

// aRoot's child of type TChild named aName. A missing one throws, which fails the test that
// asked, with the name in its message.
template <class TChild = QWidget> TChild* Child(const QObject* aRoot, const char* aName) {
  auto* child = aRoot->findChild<TChild*>(QString::fromLatin1(aName));
  if (!child) throw std::logic_error(std::string("no control named ") + aName);
  return child;
}

} // namespace od
