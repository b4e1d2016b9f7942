#pragma once
// The screen saver held off while a lesson plays, video or sound alone, through the desktop's
// session bus; let be again when the lesson pauses (the user's pause or a note's), stops or
// ends, and when the program closes. A note's pause lets it be too: a note holds the lesson
// until someone presses a key, and a screen held on while nobody is there would never lock.
//
// Asked in this order: org.freedesktop.ScreenSaver, Inhibit(application, reason) at
// /org/freedesktop/ScreenSaver, or at /ScreenSaver where an older service serves only that
// path (GNOME, KDE Plasma and Xfce serve it, as most desktops do); where it is missing (a
// sandbox, a desktop with portals only) the desktop portal, org.freedesktop.portal.Inhibit
// with the idle flag. The application is named by its desktop entry's id, which the desktops
// look up to show the program's name and icon; the reason is in the interface language.
//
// A hold is given back (UnInhibit of its cookie, Close of the portal's request) to the very
// connection that gave it, never through the service's name: a service started since never
// gave that cookie, and may have given the same number to another program. A service that goes
// takes its holds with it; they are forgotten here, and a service that comes while a lesson
// plays is asked anew. Where neither answers the program plays as ever and says so in one line
// of od.bus (debug); it asks again once one of them appears on the bus.
//
// The calls never wait for their answer: a service that hangs does not hold up the program.
// One that has not answered in kAnswerMs counts as missing.
//
// Everything here runs on the UI thread.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace od {

class TfrmManager;
class TfrmOvrimoReader;
class TPasLibVlcPlayer;

class TScreenSaverInhibitor : public QObject {
  Q_OBJECT
public:
  // How long a service has to answer a request to hold the screen saver off: 5 s, far beyond
  // what an answer takes on a busy desktop.
  static constexpr int kAnswerMs = 5000;

  // On the session bus.
  explicit TScreenSaverInhibitor(QObject* aParent = nullptr);
  ~TScreenSaverInhibitor() override;

  // Holds the screen saver off while a presentation aWindow shows plays.
  void Follow(TfrmOvrimoReader* aWindow);
  // Whether the screen saver should be held off; the request goes out from here.
  void SetHeld(bool aHeld);
  // Whether a service holds it off now.
  bool isHeld() const { return FHold.has_value(); }

  // What the desktop is told (the interface language's).
  static QString Reason();

private:
  // Where a hold was asked for.
  enum class TVia { ScreenSaver, ScreenSaverRoot, Portal };
  struct THold {
    TVia FVia = TVia::ScreenSaver;
    // The unique name of the connection that gave it.
    QString FHolder;
    uint FCookie = 0;
    // The portal's request (an object path).
    QString FRequest;
  };

  void Watch(TfrmManager* aManager);
  void Unwatch();
  // Holds off while the followed player plays.
  void Check();

  void Ask(TVia aVia);
  void Answered(quint64 aAsk, TVia aVia, const QDBusMessage& aReply);
  void GiveBack(const THold& aHold);
  void OwnerChanged(const QString& aName, const QString& aOld, const QString& aNew);
  static QString ServiceOf(TVia aVia);
  static QString Describe(const THold& aHold);

  QDBusServiceWatcher* FWatcher;
  bool FWanted = false;
  std::optional<THold> FHold;
  // The request under way, if any: its number (answers to older ones are superseded) and
  // where it went.
  bool FAsking = false;
  quint64 FAsk = 0;
  TVia FAskVia = TVia::ScreenSaver;
  // Neither service answered: none is asked until one appears.
  bool FAbsent = false;
  QStringList FFailures;

  QPointer<TfrmManager> FManager;
  QPointer<TPasLibVlcPlayer> FPlayer;
  QList<QMetaObject::Connection> FConnections;
};

} // namespace od
