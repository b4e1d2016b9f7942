// The publicity view with the real web view plug-in (built beside the program) on Qt's offscreen
// platform, against a loopback HTTP server of the test's own.
#include "../support/Waits.h"
#include "ShellRecorder.h"
#include "app/TPublicityView.h"
#include "common/Shell.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPointingDevice>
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
  QStringList FPaths;                   // the paths asked for, in order
  QHash<QByteArray, QByteArray> FPages; // pages of the test's own, by path without the query

private:
  void Answer(QTcpSocket* aSocket, const QByteArray& aPath) {
    // Each link is a block 40 pixels high, one under the other, so a click can find it.
    const QByteArray other = Url("localhost", "/elsewhere").toEncoded();
    QByteArray body;
    QByteArray status = "200 OK";
    if (const auto own = FPages.constFind(aPath.split('?').value(0)); own != FPages.cend()) {
      body = *own;
    } else if (aPath == "/") {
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

// A page of hostile scripts that would send the user's browser to another host (@OFF@) on its
// own, or many times for one press. Each page ends, after what it tried, by going to its own
// /done ("Fim") or by being taken to the other host's page ("Fora") in the view, so that a test
// can wait until every navigation it made has been judged. Every block is 40 pixels high, the
// first at the top; /shown is asked for once the page has been drawn.
QByteArray HostilePage(const QByteArray& aHead, const QByteArray& aBody) {
  return "<!DOCTYPE html><html><head><title>Hostil</title><style>body{margin:0}"
         "a,button{display:block;height:40px;width:300px;margin:0;padding:0;border:0}"
         "iframe{display:block;border:0;width:300px;height:80px}</style><script>"
         "var OFF='@OFF@';"
         "function done(){location='/done'}"
         // 30 changes of address 20 ms apart, then /done.
         "function burst(tag){var n=0,t=setInterval(function(){location=OFF+'?'+tag+n;"
         "if(++n==30){clearInterval(t);setTimeout(done,200)}},20)}"
         "function drawn(){requestAnimationFrame(function(){requestAnimationFrame(function(){"
         "new Image().src='/shown'})})}"
         "</script>" +
         aHead + "</head><body onload=\"drawn()\">" + aBody + "</body></html>";
}

enum class TGesture { None, Click, Key, Tap };

struct THostileCase {
  const char* name;
  QByteArray head;
  QByteArray body;
  TGesture gesture;   // what the user does once the page is drawn, at the top of the page
  QStringList opened; // the queries of @OFF@ that reach the desktop's opener, in order
};

// Loads the case's page in a view of its own, gives the gesture, and returns what reached the
// desktop's opener once the page has ended.
QStringList Openings(const THostileCase& aCase) {
  TLoopbackServer server;
  EXPECT_TRUE(server.isListening());
  const QByteArray off = server.Url("localhost", "/elsewhere").toEncoded();
  const auto fill = [&](QByteArray aText) { return aText.replace("@OFF@", off); };
  server.FPages["/case"] = fill(HostilePage(aCase.head, aCase.body));
  server.FPages["/frame-top"] = fill("<script>top.location='@OFF@?top'</script>");
  server.FPages["/frame-self"] = fill("<script>location='@OFF@?frame'</script>");
  server.FPages["/frame-top-later"] =
      fill("<script>setTimeout(function(){top.location='@OFF@?top-later'},100)</script>");
  server.FPages["/frame-self-later"] =
      fill("<script>setTimeout(function(){location='@OFF@?frame-later'},100)</script>");
  server.FPages["/done"] = "<!DOCTYPE html><title>Fim</title>fim";
  server.FPages["/elsewhere"] = "<!DOCTYPE html><title>Fora</title>fora";
  TShellRecorder shell;
  TDesktopRecorder desktop({"x-evil", "mailto", "http", "https", "file"});
  TPublicityView view;
  view.SetAddress(server.Url("127.0.0.1", "/case"));
  view.resize(640, 360);
  view.show();
  QWebEngineView* web = Web(view);
  EXPECT_NE(web, nullptr);
  if (!web) return {"no web view"};
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  QWidget* input = web->focusProxy() ? web->focusProxy() : web;
  const QPoint top(20, 20);
  if (aCase.gesture != TGesture::None) {
    EXPECT_TRUE(Until([&] { return server.FPaths.contains("/shown"); }, 20000));
  }
  switch (aCase.gesture) {
  case TGesture::None:
    break;
  case TGesture::Click:
    ClickAt(web, top);
    break;
  case TGesture::Key:
    input->setFocus();
    QTest::keyClick(input, Qt::Key_Return);
    break;
  case TGesture::Tap: {
    static QPointingDevice* screen = QTest::createTouchDevice();
    QTest::touchEvent(input, screen).press(0, top, input);
    QTest::touchEvent(input, screen).release(0, top, input);
    break;
  }
  }
  EXPECT_TRUE(Until([&] { return web->title() == "Fim" || web->title() == "Fora"; }, 20000))
      << web->title().toStdString();
  EXPECT_EQ(desktop.FUrls, QStringList());
  QStringList opened;
  for (const QString& target : shell.Targets())
    opened << (target.startsWith(QString::fromLatin1(off) + "?") ? target.mid(off.size() + 1)
                                                                 : target);
  return opened;
}

// The engine reports a script's change of address as a followed link: a page that asked for
// another host on its own opened the user's browser, 30 times for a timer's 30 changes.
TEST(PublicityView, WithoutTheUsersPressAPageOpensNothing) {
  using G = TGesture;
  const THostileCase cases[] = {
      {"a script sets the address as the page loads",
       "",
       "<script>location=OFF+'?load';setTimeout(done,300)</script>",
       G::None,
       {}},
      {"a timer sets the address again and again",
       "",
       "<script>burst('timer')</script>",
       G::None,
       {}},
      {"a loop sets the address 30 times",
       "",
       "<script>for(var i=0;i<30;i++)location=OFF+'?loop'+i;setTimeout(done,300)</script>",
       G::None,
       {}},
      {"a meta refresh",
       "<meta http-equiv=\"refresh\" content=\"0;url=@OFF@?refresh\">",
       "<script>onload=function(){setTimeout(done,1000)}</script>",
       G::None,
       {}},
      {"a frame of the site sends the page elsewhere",
       "",
       "<iframe src=\"/frame-top\"></iframe><script>onload=function(){setTimeout(done,300)}"
       "</script>",
       G::None,
       {}},
      {"a frame of another host sends the page elsewhere",
       "",
       "<iframe src=\"@OFF@/../frame-top\"></iframe><script>onload=function(){"
       "setTimeout(done,300)}</script>",
       G::None,
       {}},
      {"a frame sends itself elsewhere",
       "",
       "<iframe src=\"/frame-self\"></iframe><script>onload=function(){setTimeout(done,300)}"
       "</script>",
       G::None,
       {}},
      {"a frame of the site sends the page elsewhere from a timer",
       "",
       "<iframe src=\"/frame-top-later\"></iframe><script>onload=function(){"
       "setTimeout(done,300)}</script>",
       G::None,
       {}},
      {"a frame sends itself elsewhere from a timer",
       "",
       "<iframe src=\"/frame-self-later\"></iframe><script>onload=function(){"
       "setTimeout(done,300)}</script>",
       G::None,
       {}},
      {"a script's pop-ups",
       "",
       "<script>for(var i=0;i<5;i++)window.open(OFF+'?popup'+i);setTimeout(done,300)</script>",
       G::None,
       {}},
      {"a script sends a form",
       "",
       "<form action=\"@OFF@\"><input name=\"form\"></form>"
       "<script>document.forms[0].submit();setTimeout(done,300)</script>",
       G::None,
       {}},
  };
  for (const THostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Openings(c), c.opened);
  }
}

// The user's press in the view lets the page go to the browser once, however many times the
// page asks; a timer the press started finds it gone.
TEST(PublicityView, EachPressOfTheUserOpensTheBrowserAtMostOnce) {
  using G = TGesture;
  const THostileCase cases[] = {
      {"a click on a link to another host",
       "",
       "<a href=\"@OFF@?link\" onclick=\"setTimeout(done,300)\">out</a>",
       G::Click,
       {"link"}},
      {"Enter on a link to another host",
       "",
       "<a id=\"out\" href=\"@OFF@?key\" onclick=\"setTimeout(done,300)\">out</a>"
       "<script>document.getElementById('out').focus()</script>",
       G::Key,
       {"key"}},
      {"a tap on a link to another host",
       "",
       "<a href=\"@OFF@?tap\" onclick=\"setTimeout(done,300)\">out</a>",
       G::Tap,
       {"tap"}},
      {"a click on a link that opens a new window",
       "",
       "<a href=\"@OFF@?blank\" target=\"_blank\" onclick=\"setTimeout(done,300)\">new</a>",
       G::Click,
       {"blank"}},
      {"a click on a link whose page then sets the address again and again",
       "",
       "<a href=\"@OFF@?link\" onclick=\"burst('burst')\">out</a>",
       G::Click,
       {"link"}},
      {"a click on a button whose page then sets the address again and again",
       "",
       "<button onclick=\"burst('burst')\">go</button>",
       G::Click,
       {"burst0"}},
      {"a press that sets the address before the click follows a link",
       "",
       "<a href=\"@OFF@?link\" onmousedown=\"location=OFF+'?down'\" "
       "onclick=\"setTimeout(done,300)\">out</a>",
       G::Click,
       {"down"}},
      {"a click on a button whose pop-ups open in a loop",
       "",
       "<button onclick=\"for(var i=0;i<5;i++)window.open(OFF+'?popup'+i);"
       "setTimeout(done,300)\">go</button>",
       G::Click,
       {"popup0"}},
      {"a click whose timer sets the address well after it",
       "",
       "<button onclick=\"setTimeout(function(){burst('late')},1500)\">go</button>",
       G::Click,
       {}},
      {"a click whose timer opens a pop-up well after it",
       "",
       "<button onclick=\"setTimeout(function(){window.open(OFF+'?late');setTimeout(done,300)},"
       "1500)\">go</button>",
       G::Click,
       {}},
  };
  for (const THostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Openings(c), c.opened);
  }
}

// The engine gives a page of another site a process of its own, and the view a new widget for
// the user's input: a press there is the user's as well.
TEST(PublicityView, APressCountsInThePageOfANewAddress) {
  TLoopbackServer server;
  ASSERT_TRUE(server.isListening());
  const QByteArray off = server.Url("127.0.0.1", "/elsewhere").toEncoded();
  server.FPages["/case"] =
      HostilePage("", "<a href=\"" + off + "?link\" onclick=\"setTimeout(done,300)\">out</a>");
  server.FPages["/done"] = "<!DOCTYPE html><title>Fim</title>fim";
  TShellRecorder shell;
  TPublicityView view;
  view.SetAddress(server.Url("127.0.0.1", "/two"));
  view.resize(640, 360);
  view.show();
  QWebEngineView* web = Web(view);
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(WaitForTitle(web, "Segunda"));
  const QPointer<QWidget> first = web->focusProxy();

  view.SetAddress(server.Url("localhost", "/case"));
  ASSERT_TRUE(Until([&] { return server.FPaths.contains("/shown"); }));
  // Where the engine kept its widget, the press below would tell nothing new.
  ASSERT_TRUE(first.isNull() || first != web->focusProxy());
  ClickAt(web, QPoint(20, 20));
  ASSERT_TRUE(WaitForTitle(web, "Fim"));
  EXPECT_EQ(shell.Targets(), QStringList({off + "?link"}));
}

} // namespace

} // namespace od

#include "PublicityViewTest.moc"
