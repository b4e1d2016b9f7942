// The publicity view with the real web view plug-in (built beside the program) on Qt's offscreen
// platform, against a loopback HTTP server of the test's own.
#include "../support/Waits.h"
#include "ShellRecorder.h"
#include "app/TPublicityView.h"
#include "common/Shell.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace od {

namespace {

// Serves a few fixed pages on 127.0.0.1 and counts the requests it answers.
class TLoopbackServer {
public:
  TLoopbackServer() {
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          FPending[socket] += socket->readAll();
          const QByteArray request = FPending[socket];
          if (!request.contains("\r\n\r\n")) return;
          FPending.remove(socket);
          const QByteArray path = request.split(' ').value(1);
          FPaths << QString::fromLatin1(path);
          Answer(socket, path);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  bool isListening() const { return FServer.isListening(); }
  quint16 Port() const { return FServer.serverPort(); }
  QUrl Url(const QString& aHost, const QString& aPath) const {
    return QUrl(QStringLiteral("http://%1:%2%3").arg(aHost).arg(Port()).arg(aPath));
  }
  QStringList FPaths; // the paths asked for, in order

private:
  void Answer(QTcpSocket* aSocket, const QByteArray& aPath) {
    // Each link is a block 40 pixels high, one under the other, so a click can find it.
    const QByteArray other = Url("localhost", "/elsewhere").toEncoded();
    QByteArray body;
    QByteArray status = "200 OK";
    if (aPath == "/") {
      body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
             "<title>P\xc3\xa1gina do fabricante</title>"
             "<style>body{margin:0}a{display:block;height:40px}</style></head>"
             // Asks for /shown once it has been drawn, so that a click can find its links.
             "<body onload=\"requestAnimationFrame(function(){requestAnimationFrame("
             "function(){new Image().src='/shown'})})\">"
             "<a id=\"same\" href=\"/two\">two</a>"
             "<a id=\"out\" href=\"" +
             other +
             "\">out</a>"
             "<a id=\"blank\" target=\"_blank\" href=\"" +
             other +
             "?new\">new window</a>"
             "<p>Ol\xc3\xa1 de perto</p></body></html>";
    } else if (aPath == "/routes") {
      // Every way a page could send something to the desktop, one 40-pixel block each; the
      // frame is another origin's, as an advertisement's would be.
      const QByteArray frame = Url("localhost", "/ad").toEncoded();
      body = "<!DOCTYPE html><html><head><title>Rotas</title><style>body{margin:0}"
             "a,button{display:block;height:40px;width:300px;margin:0;padding:0;border:0}"
             "form{margin:0}iframe{display:block;border:0;width:300px;height:120px}"
             "</style></head><body>"
             "<a href=\"mailto:a@b.c?subject=Oi&attach=/etc/passwd&Attachment=%2Fetc%2Fshadow\">"
             "mail</a>"
             "<button onclick=\"location='mailto:s@t.u?attach=/etc/passwd'\">script</button>"
             "<form action=\"x-evil://form\" method=\"post\"><button>form</button></form>"
             "<iframe src=\"" +
             frame + "\"></iframe></body></html>";
    } else if (aPath == "/ad") {
      // Asks for /ad-shown once it has been drawn, so that a click can find its links.
      body = "<!DOCTYPE html><html><head><style>body{margin:0}"
             "a{display:block;height:40px}</style></head><body onload=\"requestAnimationFrame("
             "function(){requestAnimationFrame(function(){new Image().src='/ad-shown'})})\">"
             "<a href=\"x-evil://run\">evil</a>"
             "<a href=\"mailto:x@y.z?ATTACH=/etc/passwd\">mail</a>"
             "<a href=\"/elsewhere\">out</a></body></html>";
    } else if (aPath == "/two") {
      body = "<!DOCTYPE html><html><head><title>Segunda</title></head><body>two</body></html>";
    } else {
      status = "404 Not Found";
    }
    aSocket->write("HTTP/1.1 " + status +
                   "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                   "Content-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
    aSocket->disconnectFromHost();
  }

  QTcpServer FServer;
  QHash<QTcpSocket*, QByteArray> FPending;
};

// Records what would reach the desktop through Qt's own opener (the web engine hands schemes it
// does not know to QDesktopServices::openUrl, which runs xdg-open).
class TDesktopRecorder : public QObject {
  Q_OBJECT
public:
  explicit TDesktopRecorder(const QStringList& aSchemes) : FSchemes(aSchemes) {
    for (const QString& scheme : FSchemes)
      QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~TDesktopRecorder() override {
    for (const QString& scheme : FSchemes)
      QDesktopServices::unsetUrlHandler(scheme);
  }
  QStringList FUrls;

public slots:
  void Open(const QUrl& aUrl) { FUrls << aUrl.toString(); }

private:
  QStringList FSchemes;
};

// Waits until aDone holds, for at most aMs, in an event loop of its own. The web engine runs
// its side of the program on this thread in many short steps, each posted by the one before:
// QTest::qWaitFor sleeps 10 ms between its turns of the loop, which makes a page load take
// seconds; here every step runs as it comes, and aDone is looked at every few milliseconds.
template <typename TDone> bool Until(TDone aDone, int aMs = 20000) {
  if (aDone()) return true;
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (aDone()) loop.quit();
  });
  look.start(5);
  QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
  loop.exec();
  return aDone();
}

// The plug-in's view, once the view has made it.
QWebEngineView* Web(const TPublicityView& aView) {
  if (!Until([&] { return aView.WebView() != nullptr; }, 10000)) return nullptr;
  return qobject_cast<QWebEngineView*>(aView.WebView());
}

bool WaitForTitle(QWebEngineView* aView, const QString& aTitle) {
  return Until([&] { return aView->title() == aTitle; }, 20000);
}

QString PlainText(QWebEngineView* aView) {
  QString text;
  bool done = false;
  aView->page()->toPlainText([&](const QString& aText) {
    text = aText;
    done = true;
  });
  (void)Until([&] { return done; }, 10000);
  return text;
}

void ClickAt(QWebEngineView* aView, QPoint aPoint) {
  QWidget* target = aView->focusProxy() ? aView->focusProxy() : aView;
  QTest::mouseClick(target, Qt::LeftButton, {}, aPoint);
}

TEST(PublicityView, TheEngineStartsOnlyWhenTheViewIsFirstShown) {
  TLoopbackServer server;
  ASSERT_TRUE(server.isListening());
  TPublicityView view;
  view.SetAddress(server.Url("127.0.0.1", "/"));
  ASSERT_TRUE(RunQueued()); // anything the address set going
  EXPECT_EQ(view.WebView(), nullptr);
  EXPECT_EQ(view.findChild<QWebEngineView*>(), nullptr);
  EXPECT_EQ(server.FPaths, QStringList());

  view.resize(640, 360);
  view.show();
  QWebEngineView* web = Web(view);
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(WaitForTitle(web, QString::fromUtf8("Página do fabricante")));
  EXPECT_TRUE(PlainText(web).contains(QString::fromUtf8("Olá de perto")));
  EXPECT_FALSE(view.isLoadFailed());
}

// A link on the maker's host stays in the view; one to another host (also through a new
// window) goes to the user's browser and the view stays where it was.
TEST(PublicityView, LinksThatLeaveTheSiteGoToTheBrowser) {
  TLoopbackServer server;
  ASSERT_TRUE(server.isListening());
  TShellRecorder shell;
  TPublicityView view;
  view.SetAddress(server.Url("127.0.0.1", "/"));
  view.resize(640, 360);
  view.show();
  QWebEngineView* web = Web(view);
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitForTitle(web, QString::fromUtf8("Página do fabricante")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(Until([&] { return server.FPaths.contains("/shown"); }));

  const QUrl other = server.Url("localhost", "/elsewhere");
  ClickAt(web, QPoint(20, 60)); // "out"
  EXPECT_TRUE(Until([&] { return shell.FRequests.size() == 1; }, 10000));
  ClickAt(web, QPoint(20, 100)); // "new window"
  EXPECT_TRUE(Until([&] { return shell.FRequests.size() == 2; }, 10000));
  EXPECT_EQ(shell.Targets(), QStringList({other.toString(), other.toString() + "?new"}));
  if (!shell.FRequests.isEmpty()) {
    EXPECT_EQ(shell.FRequests.first().program, DesktopOpener);
    EXPECT_EQ(shell.FRequests.first().verb, "open");
  }
  EXPECT_EQ(web->url(), server.Url("127.0.0.1", "/"));
  EXPECT_FALSE(server.FPaths.contains("/elsewhere"));

  ClickAt(web, QPoint(20, 20)); // "two", on the same host
  EXPECT_TRUE(WaitForTitle(web, "Segunda"));
  // The clicks before were taken before this one: none of them went anywhere else since.
  EXPECT_EQ(shell.FRequests.size(), 2);
  EXPECT_FALSE(server.FPaths.contains("/elsewhere"));
}

// Links in the page and in a frame of another origin, a script and a form: the desktop sees only
// web addresses and mailto addresses stripped of their attachments, and only from a click.
TEST(PublicityView, OnlyWebAndMailAddressesLeaveThePage) {
  TLoopbackServer server;
  ASSERT_TRUE(server.isListening());
  TShellRecorder shell;
  TDesktopRecorder desktop({"x-evil", "mailto", "http", "https", "file"});
  TPublicityView view;
  view.SetAddress(server.Url("127.0.0.1", "/routes"));
  view.resize(640, 360);
  view.show();
  QWebEngineView* web = Web(view);
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitForTitle(web, "Rotas"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(Until([&] { return server.FPaths.contains("/ad-shown"); }, 10000));

  // Each route, then the page's own mail link as a marker: once the marker has arrived, what the
  // route sent (if anything) has arrived before it.
  const QString marker = "mailto:a@b.c?subject=Oi";
  struct TRoute {
    const char* name;
    QPoint point;
    QString expected; // what the desktop's opener may receive; empty: nothing
  };
  const TRoute routes[] = {
      {"script setting location to mailto", {20, 60}, "mailto:s@t.u"},
      {"form posting to an unknown scheme", {20, 100}, ""},
      {"frame link to an unknown scheme", {20, 140}, ""},
      {"frame mailto link with ATTACH", {20, 180}, "mailto:x@y.z"},
      {"frame link to another host", {20, 220}, server.Url("localhost", "/elsewhere").toString()},
  };
  QStringList expected;
  for (const TRoute& route : routes) {
    SCOPED_TRACE(route.name);
    ClickAt(web, route.point);
    if (!route.expected.isEmpty()) expected << route.expected;
    ClickAt(web, QPoint(20, 20));
    expected << marker;
    EXPECT_TRUE(Until([&] { return shell.FRequests.size() >= expected.size(); }, 10000));
    EXPECT_EQ(shell.Targets(), expected);
  }
  EXPECT_EQ(desktop.FUrls, QStringList());
  EXPECT_EQ(web->url(), server.Url("127.0.0.1", "/routes"));
  EXPECT_FALSE(server.FPaths.contains("/elsewhere"));
}

TEST(PublicityView, APageThatCannotBeLoadedShowsAShortText) {
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  TPublicityView view;
  view.SetAddress(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
  view.resize(640, 360);
  view.show();
  ASSERT_NE(Web(view), nullptr);
  EXPECT_TRUE(Until([&] { return view.isLoadFailed(); }, 20000));
  auto* text = view.findChild<QLabel*>("lblLoadFailed");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isVisible());
  EXPECT_TRUE(text->text().startsWith(QString::fromUtf8("Não foi possível carregar a página.")))
      << text->text().toStdString();

  // A good address afterwards shows its page again.
  TLoopbackServer server;
  view.SetAddress(server.Url("127.0.0.1", "/two"));
  EXPECT_TRUE(WaitForTitle(Web(view), "Segunda"));
  EXPECT_FALSE(view.isLoadFailed());
  EXPECT_FALSE(text->isVisible());
}

} // namespace

} // namespace od

#include "PublicityViewTest.moc"
