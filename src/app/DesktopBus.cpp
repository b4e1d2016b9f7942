#include "app/DesktopBus.h"

#include "app/FileAssociation.h"
#include "app/TMprisService.h"
#include "app/TScreenSaverInhibitor.h"
#include "app/TfrmOvrimoReader.h"
#include "common/MomentLink.h"
#include "playback/PlaybackLog.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <utility>

namespace od {

Q_LOGGING_CATEGORY(lcBus, "od.bus", QtInfoMsg)

namespace {

const QString kApplicationInterface = QStringLiteral("org.freedesktop.Application");
// What the bus answers a call to a name that nobody holds any more.
const QString kServiceUnknown = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
const QString kNameHasNoOwner = QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
// Claims of the name: the owner may end between finding the name taken and the call.
constexpr int kClaimAttempts = 3;

// Answers aCall with an error instead of the adaptor's own reply.
void Refuse(const QDBusMessage& aCall, QDBusError::ErrorType aError, const QString& aText) {
  aCall.setDelayedReply(true);
  QDBusConnection::sessionBus().send(aCall.createErrorReply(aError, aText));
}

// org.freedesktop.Application. The arguments keep the names the interface gives them: they are
// what introspection shows.
class TApplicationAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
  TApplicationAdaptor(QObject* aObject, TDesktopBus& aBus)
      : QDBusAbstractAdaptor(aObject), FBus(aBus) {}

public slots:
  void Activate(const QVariantMap& platform_data) {
    Q_UNUSED(platform_data);
    FBus.Activate();
  }
  void Open(const QStringList& uris, const QVariantMap& platform_data, const QDBusMessage& aCall) {
    Q_UNUSED(platform_data);
    if (!FBus.Open(uris))
      Refuse(aCall, QDBusError::InvalidArgs, QStringLiteral("no local file among the URIs"));
  }
  void ActivateAction(const QString& action_name, const QVariantList& parameter,
                      const QVariantMap& platform_data, const QDBusMessage& aCall) {
    Q_UNUSED(parameter);
    Q_UNUSED(platform_data);
    Refuse(aCall, QDBusError::NotSupported,
           QStringLiteral("the program has no action \"%1\"").arg(action_name));
  }

private:
  TDesktopBus& FBus;
};

} // namespace

struct TDesktopBus::TPrivate {
  QDBusConnection FBus = QDBusConnection(QString());
  bool FConnected = false;
  bool FOwner = false;
  // The object that carries org.freedesktop.Application.
  QObject FObject;
  QPointer<TfrmOvrimoReader> FWindow;
  TMprisService* FMpris = nullptr;
  TScreenSaverInhibitor* FInhibitor = nullptr;
  // What came before the window: the last project to open, and whether to raise it.
  QString FOwedOpen;
  bool FOwedActivate = false;
};

TDesktopBus::TDesktopBus(QObject* aParent) : QObject(aParent), F(std::make_unique<TPrivate>()) {
  new TApplicationAdaptor(&F->FObject, *this);
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  // Only the bus the desktop names: libdbus would otherwise start one of its own through X11.
  if (address.isEmpty()) {
    qCInfo(lcBus).noquote() << "no session bus (DBUS_SESSION_BUS_ADDRESS is not set): the "
                               "program runs alone, without media keys";
    return;
  }
  F->FBus = QDBusConnection::sessionBus();
  F->FConnected = F->FBus.isConnected();
  if (!F->FConnected)
    qCInfo(lcBus).noquote() << QStringLiteral("the session bus cannot be reached (%1): the "
                                              "program runs alone, without media keys")
                                   .arg(F->FBus.lastError().message());
}

TDesktopBus::~TDesktopBus() {
  if (!F->FConnected) return;
  delete F->FInhibitor;
  delete F->FMpris;
  F->FBus.unregisterObject(ApplicationPath());
  if (F->FOwner) F->FBus.unregisterService(ApplicationName());
}

bool TDesktopBus::isConnected() const {
  return F->FConnected;
}

QString TDesktopBus::ApplicationName() {
  return DesktopIconName();
}

QString TDesktopBus::ApplicationPath() {
  // The object path the desktop expects of an application: its id with the dots as slashes,
  // anything else not allowed in a path as "_".
  QString path = u'/' + ApplicationName();
  for (QChar& c : path) {
    if (c == u'.')
      c = u'/';
    else if (c != u'/' && !(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
      c = u'_';
  }
  return path;
}

TDesktopBus::TClaim TDesktopBus::Claim(const QString& aProject, int aTimeoutMs) {
  if (!F->FConnected) return clAlone;
  QDBusConnection& bus = F->FBus;
  // The object first: a program that finds the name taken may call at once.
  if (!bus.registerObject(ApplicationPath(), &F->FObject, QDBusConnection::ExportAdaptors)) {
    qCInfo(lcBus).noquote() << "the application's object cannot be registered: the program "
                               "runs alone";
    return clAlone;
  }
  QDBusMessage request;
  if (aProject.isEmpty()) {
    request = QDBusMessage::createMethodCall(ApplicationName(), ApplicationPath(),
                                             kApplicationInterface, QStringLiteral("Activate"));
    request << QVariantMap();
  } else {
    // A path of this program's folder means nothing to the other one: it goes absolute, with
    // the moment it names.
    TMomentLink link = ParseMomentLink(aProject);
    link.project = QFileInfo(link.project).absoluteFilePath();
    const QString uri = QString::fromLatin1(MomentLinkUrl(link).toEncoded());
    request = QDBusMessage::createMethodCall(ApplicationName(), ApplicationPath(),
                                             kApplicationInterface, QStringLiteral("Open"));
    request << QStringList{uri} << QVariantMap();
  }
  QString failure;
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim =
        bus.interface()->registerService(ApplicationName(),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!claim.isValid()) {
      failure = claim.error().message();
      break;
    }
    if (claim.value() == QDBusConnectionInterface::ServiceRegistered) {
      F->FOwner = true;
      qCDebug(lcBus).noquote() << QStringLiteral("owner name=%1").arg(ApplicationName());
      return clOwner;
    }
    // Held by a running program: it takes the project.
    qCDebug(lcBus).noquote() << QStringLiteral("asking the running program");
    const QDBusMessage answer = bus.call(request, QDBus::Block, aTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage) {
      qCDebug(lcBus).noquote() << QStringLiteral("handed over to the running program");
      bus.unregisterObject(ApplicationPath());
      return clHandedOver;
    }
    failure = answer.errorMessage();
    // It ended meanwhile: the name is free again.
    if (answer.errorName() != kServiceUnknown && answer.errorName() != kNameHasNoOwner) break;
  }
  qCInfo(lcBus).noquote() << QStringLiteral("the running program did not take the project "
                                            "(%1): this one runs alone")
                                 .arg(failure);
  return clAlone;
}

void TDesktopBus::Serve(TfrmOvrimoReader* aWindow) {
  F->FWindow = aWindow;
  if (!F->FConnected || !aWindow) return;
  // A second program that runs alone offers its remote control under a name of its own.
  QString name = TMprisService::BaseName();
  if (!F->FOwner) name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
  F->FMpris = new TMprisService(name, ApplicationPath(), aWindow, this);
  F->FInhibitor = new TScreenSaverInhibitor(this);
  F->FInhibitor->Follow(aWindow);
  if (!F->FOwedOpen.isEmpty()) aWindow->OpenHandedProject(std::exchange(F->FOwedOpen, QString()));
  if (std::exchange(F->FOwedActivate, false)) aWindow->Raise();
}

void TDesktopBus::Activate() {
  qCDebug(lcBus).noquote() << QStringLiteral("activate");
  if (F->FWindow)
    F->FWindow->Raise();
  else
    F->FOwedActivate = true;
}

bool TDesktopBus::Open(const QStringList& aUris) {
  for (const QString& uri : aUris) {
    const QUrl url(uri);
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    qCDebug(lcBus).noquote() << QStringLiteral("open path=%1").arg(LogQuoted(path));
    if (F->FWindow)
      F->FWindow->OpenHandedProject(uri);
    else
      F->FOwedOpen = uri;
    return true;
  }
  return false;
}

} // namespace od

#include "DesktopBus.moc"
