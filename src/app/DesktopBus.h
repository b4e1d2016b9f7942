#pragma once
// The program on the desktop's session bus: one program at a time, the player's remote
// control (TMprisService) and the screen saver held off while a lesson plays
// (TScreenSaverInhibitor).
//
// The program claims the application's name (the application id, "org.ovrimo.OvrimoDezire")
// and serves org.freedesktop.Application at the object path made of it
// ("/org/ovrimo/OvrimoDezire"): Activate raises the program, Open(uris) opens the first local
// file among them as the open dialog does, afresh. A program started while another holds the
// name hands its project over with Open (or, without one, asks for Activate) and ends: the bus
// decides which of two programs started at once keeps the name, and the other hands over.
//
// The session bus is the one DBUS_SESSION_BUS_ADDRESS names. Without it (or when it cannot be
// reached) the program runs alone, as it always has, and says so in one line of od.bus; it
// never starts a bus of its own.
//
// Everything here runs on the UI thread.

#include "app/TMprisService.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

namespace od {

class TfrmOvrimoReader;

class TDesktopBus : public QObject {
  Q_OBJECT
public:
  // Connects to the session bus (no connection when there is none).
  explicit TDesktopBus(QObject* aParent = nullptr);
  ~TDesktopBus() override;

  bool isConnected() const;

  // What Claim found.
  enum TClaim {
    clOwner,      // this program holds the application's name: it runs and serves it
    clHandedOver, // a running program took the project (or was raised): this one ends, 0
    clAlone       // no bus, or no answer from the name's owner: this program runs without it
  };
  // How long a start waits for the running program to take its project: 2 s, time enough for a
  // program busy on its UI thread for a moment (a project's model read once the project is in),
  // short beside the wait of a user who double-clicked a file.
  static constexpr int kHandOverWaitMs = 2000;
  // Claims the application's name, or hands aProject (a path as given on the command line,
  // empty for none) over to the program that holds it. Waits at most aTimeoutMs for that
  // program's answer: one that is frozen, or a process that holds the name and never answers,
  // keeps a second start waiting no longer than that before it runs alone. The wait comes
  // before the program keeps its termination signals (common/Termination.h): one ends it there
  // at once.
  TClaim Claim(const QString& aProject, int aTimeoutMs = kHandOverWaitMs);

  // Serves aWindow once Claim made this program the owner: the application's requests, and the
  // player's remote control while a presentation is open. Requests that came before go to the
  // window now. The screen saver is held off while a lesson plays, in a program that runs
  // alone as well.
  void Serve(TfrmOvrimoReader* aWindow);

  // The application's bus name and its object path.
  static QString ApplicationName();
  static QString ApplicationPath();

  // The requests of org.freedesktop.Application (the adaptor's). Open takes the first local
  // file among aUris; false when there is none.
  void Activate();
  bool Open(const QStringList& aUris);

private:
  struct TPrivate;
  std::unique_ptr<TPrivate> F;
};

} // namespace od
