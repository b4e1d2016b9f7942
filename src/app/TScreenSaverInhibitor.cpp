#include "app/TScreenSaverInhibitor.h"

#include "app/TMprisService.h"
#include "app/TfrmOvrimoReader.h"
#include "playback/TPasLibVlcPlayer.h"
#include "playback/TfrmViewer.h"
#include "presentation/TfrmManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QVariantMap>
#include <utility>

namespace od {

namespace {

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kScreenSaverRootPath = QStringLiteral("/ScreenSaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");
// The portal's flag for the session going idle (the screen saver, the screen's blanking).
constexpr uint kPortalIdle = 8;

// What a service that has no such object says: Qt's and GLib's services differ.
bool NoSuchObject(const QString& aError) {
  return aError == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
         aError == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
         aError == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
}

} // namespace

TScreenSaverInhibitor::TScreenSaverInhibitor(QObject* aParent)
    : QObject(aParent),
      FWatcher(new QDBusServiceWatcher(kScreenSaver, QDBusConnection::sessionBus(),
                                       QDBusServiceWatcher::WatchForOwnerChange, this)) {
  FWatcher->addWatchedService(kPortal);
  connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &TScreenSaverInhibitor::OwnerChanged);
}

TScreenSaverInhibitor::~TScreenSaverInhibitor() {
  Unwatch();
  // The bus would drop the hold with the program's connection all the same.
  if (FHold) GiveBack(*std::exchange(FHold, std::nullopt));
}

QString TScreenSaverInhibitor::Reason() {
  return tr("Reproduzindo uma aula");
}

// ---- Following the presentation -----------------------------------------------------------

void TScreenSaverInhibitor::Follow(TfrmOvrimoReader* aWindow) {
  connect(aWindow, &TfrmOvrimoReader::PresentationShown, this, &TScreenSaverInhibitor::Watch);
}

void TScreenSaverInhibitor::Watch(TfrmManager* aManager) {
  TfrmViewer* viewer = aManager ? aManager->Viewer() : nullptr;
  TPasLibVlcPlayer* player = viewer ? viewer->Player() : nullptr;
  if (aManager != FManager || player != FPlayer) {
    Unwatch();
    FManager = aManager;
    FPlayer = player;
    const auto ended = [this] {
      Unwatch();
      SetHeld(false);
    };
    FConnections << connect(aManager, &TfrmManager::Closed, this, ended);
    FConnections << connect(aManager, &QObject::destroyed, this, ended);
    if (player) {
      using P = TPasLibVlcPlayer;
      const auto check = [this] { Check(); };
      // Playing shows in the time moving and in the tracks that come as the media starts.
      for (auto report : {&P::OnMediaPlayerPaused, &P::OnMediaPlayerResumed,
                          &P::OnMediaPlayerStopped, &P::OnMediaPlayerEndReached})
        FConnections << connect(player, report, this, check);
      FConnections << connect(player, &P::OnMediaPlayerTimeChanged, this, check);
      FConnections << connect(player, &P::OnMediaPlayerTracksChanged, this, check);
      FConnections << connect(player, &P::OnMediaPlayerError, this, check);
      FConnections << connect(player, &QObject::destroyed, this, ended);
    }
  }
  Check();
}

void TScreenSaverInhibitor::Unwatch() {
  for (const QMetaObject::Connection& connection : std::as_const(FConnections))
    disconnect(connection);
  FConnections.clear();
  FManager = nullptr;
  FPlayer = nullptr;
}

void TScreenSaverInhibitor::Check() {
  // As the remote control's status has it: a media under way and not paused plays, from its
  // opening on.
  const TPasLibVlcPlayer* player = FPlayer;
  SetHeld(player && player->HasMedia() &&
          player->State() != TPasLibVlcPlayer::TPlayerState::Paused);
}

// ---- The bus ------------------------------------------------------------------------------

QString TScreenSaverInhibitor::ServiceOf(TVia aVia) {
  return aVia == TVia::Portal ? kPortal : kScreenSaver;
}

QString TScreenSaverInhibitor::Describe(const THold& aHold) {
  switch (aHold.FVia) {
  case TVia::ScreenSaver:
    return QStringLiteral("via=%1 cookie=%2").arg(kScreenSaverPath).arg(aHold.FCookie);
  case TVia::ScreenSaverRoot:
    return QStringLiteral("via=%1 cookie=%2").arg(kScreenSaverRootPath).arg(aHold.FCookie);
  case TVia::Portal:
    return QStringLiteral("via=portal request=%1").arg(aHold.FRequest);
  }
  return QString();
}

void TScreenSaverInhibitor::SetHeld(bool aHeld) {
  if (FWanted == aHeld) return;
  FWanted = aHeld;
  if (aHeld) {
    if (!FHold && !FAsking && !FAbsent) Ask(TVia::ScreenSaver);
  } else if (FHold) {
    GiveBack(*std::exchange(FHold, std::nullopt));
  }
  // A request under way is given back when its answer comes.
}

void TScreenSaverInhibitor::Ask(TVia aVia) {
  if (aVia == TVia::ScreenSaver) FFailures.clear();
  QDBusMessage call;
  if (aVia == TVia::Portal) {
    call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortalInhibit,
                                          QStringLiteral("Inhibit"));
    // No window to name: the hold is the program's.
    call << QString() << kPortalIdle << QVariantMap{{QStringLiteral("reason"), Reason()}};
  } else {
    call = QDBusMessage::createMethodCall(
        kScreenSaver, aVia == TVia::ScreenSaver ? kScreenSaverPath : kScreenSaverRootPath,
        kScreenSaver, QStringLiteral("Inhibit"));
    call << QGuiApplication::desktopFileName() << Reason();
  }
  FAsking = true;
  FAskVia = aVia;
  const quint64 ask = ++FAsk;
  auto* watcher =
      new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, kAnswerMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, ask, aVia](QDBusPendingCallWatcher* aWatcher) {
            aWatcher->deleteLater();
            Answered(ask, aVia, aWatcher->reply());
          });
}

void TScreenSaverInhibitor::Answered(quint64 aAsk, TVia aVia, const QDBusMessage& aReply) {
  const bool granted = aReply.type() == QDBusMessage::ReplyMessage;
  THold hold;
  hold.FVia = aVia;
  hold.FHolder = aReply.service();
  if (granted && aVia == TVia::Portal)
    hold.FRequest = aReply.arguments().value(0).value<QDBusObjectPath>().path();
  else if (granted)
    hold.FCookie = aReply.arguments().value(0).toUInt();
  if (aAsk != FAsk) {
    // Superseded (a service went or came meanwhile): what it brought is nobody's.
    if (granted) GiveBack(hold);
    return;
  }
  FAsking = false;
  if (!granted) {
    FFailures << QStringLiteral("%1: %2").arg(ServiceOf(aVia), aReply.errorMessage());
    if (aVia == TVia::ScreenSaver && NoSuchObject(aReply.errorName()))
      return Ask(TVia::ScreenSaverRoot);
    if (aVia != TVia::Portal) return Ask(TVia::Portal);
    FAbsent = true;
    qCDebug(lcBus).noquote() << QStringLiteral("the screen saver cannot be held off (%1): "
                                               "lessons play without")
                                    .arg(std::exchange(FFailures, {}).join(QStringLiteral("; ")));
    return;
  }
  FFailures.clear();
  if (!FWanted) return GiveBack(hold);
  FHold = hold;
  qCDebug(lcBus).noquote() << QStringLiteral("screen saver held off %1").arg(Describe(hold));
}

void TScreenSaverInhibitor::GiveBack(const THold& aHold) {
  QDBusMessage call;
  if (aHold.FVia == TVia::Portal) {
    call = QDBusMessage::createMethodCall(aHold.FHolder, aHold.FRequest, kPortalRequest,
                                          QStringLiteral("Close"));
  } else {
    call = QDBusMessage::createMethodCall(
        aHold.FHolder, aHold.FVia == TVia::ScreenSaver ? kScreenSaverPath : kScreenSaverRootPath,
        kScreenSaver, QStringLiteral("UnInhibit"));
    call << aHold.FCookie;
  }
  // Its answer says nothing worth hearing: a holder that went has let go already.
  call.setAutoStartService(false);
  QDBusConnection::sessionBus().send(call);
  qCDebug(lcBus).noquote() << QStringLiteral("screen saver let be %1").arg(Describe(aHold));
}

void TScreenSaverInhibitor::OwnerChanged(const QString& aName, const QString& aOld,
                                         const QString& aNew) {
  if (FHold && !aOld.isEmpty() && FHold->FHolder == aOld) {
    qCDebug(lcBus).noquote() << QStringLiteral("screen saver service gone name=%1, its hold %2 "
                                               "with it")
                                    .arg(aName, Describe(*FHold));
    FHold.reset();
  }
  // The request under way went to a service that is no longer the one, or a service came that
  // may be the one asked first: its answer, when it comes, is superseded, and the asking
  // starts again from the top.
  if (FAsking && (ServiceOf(FAskVia) == aName || !aNew.isEmpty())) {
    FAsking = false;
    ++FAsk;
  }
  if (!aNew.isEmpty()) FAbsent = false;
  if (FWanted && !FHold && !FAsking && !FAbsent) Ask(TVia::ScreenSaver);
}

} // namespace od
