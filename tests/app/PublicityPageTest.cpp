// The publicity tab without the web engine: the rules a page's navigations are judged by (the
// plug-in only carries them out), and the program's own page, which is all the tab shows when
// there is no address or no web view plug-in. These run in every build, with or without the
// plug-in: the view is pointed at an empty folder for its plug-in.
#include "ShellRecorder.h"
#include "app/TPublicityView.h"
#include "windows/TLanguages.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace od {

namespace {

using K = TNavigationKind;
using V = TNavigationVerdict;

TEST(PublicityNavigation, EachRouteOutOfThePageIsJudgedByItsKindFrameAndHost) {
  const QString site = "maker.example";
  struct TCase {
    const char* url;
    K kind;
    bool mainFrame;
    QString site;
    V expected;
  };
  const TCase cases[] = {
      // A click stays on the maker's site, leaves for the browser when it is web or mail, and
      // is dropped otherwise: in the page and in a frame alike.
      {"https://maker.example/two", K::LinkClicked, true, site, V::Load},
      {"https://MAKER.example/two", K::LinkClicked, false, site, V::Load},
      {"https://other.example/", K::LinkClicked, true, site, V::OpenOutside},
      {"https://other.example/", K::LinkClicked, false, site, V::OpenOutside},
      {"mailto:a@b.c?attach=/etc/passwd", K::LinkClicked, false, site, V::OpenOutside},
      {"x-evil://run", K::LinkClicked, false, site, V::Refuse},
      {"file:///etc/passwd", K::LinkClicked, true, site, V::Refuse},
      {"https://maker.example/new", K::NewWindow, true, site, V::Load},
      {"https://other.example/new", K::NewWindow, true, site, V::OpenOutside},
      {"x-evil://new", K::NewWindow, true, site, V::Refuse},
      // With no site (the program's own page), every web link leaves.
      {"https://maker.example/two", K::LinkClicked, true, "", V::OpenOutside},
      // A form or a script never takes the page itself off the site, nor anywhere but the web.
      {"https://other.example/", K::Script, true, site, V::Refuse},
      {"https://other.example/", K::FormSubmitted, true, site, V::Refuse},
      {"mailto:s@t.u", K::Script, true, site, V::Refuse},
      {"x-evil://form", K::FormSubmitted, false, site, V::Refuse},
      {"https://maker.example/form", K::FormSubmitted, true, site, V::Load},
      // A frame's content may come from any web host; what a page builds inside itself stays.
      {"https://ads.example/ad", K::Other, false, site, V::Load},
      {"https://ads.example/ad", K::Script, false, site, V::Load},
      {"about:blank", K::Other, false, site, V::Load},
      {"data:text/html,x", K::Script, true, site, V::Load},
      // The address given to the view and the redirects it takes.
      {"http://maker.example/", K::Other, true, site, V::Load},
      {"ftp://maker.example/", K::Other, true, site, V::Refuse},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " kind " + std::to_string(int(c.kind)) +
                 (c.mainFrame ? " main" : " frame") + " site " + c.site.toStdString());
    EXPECT_EQ(JudgePublicityNavigation(QUrl(c.url), c.kind, c.mainFrame, c.site, true), c.expected);
    // Only a followed link and a new window wait on the user's press.
    if (c.kind != K::LinkClicked && c.kind != K::NewWindow) {
      EXPECT_EQ(JudgePublicityNavigation(QUrl(c.url), c.kind, c.mainFrame, c.site, false),
                c.expected);
    }
  }
}

// The engine reports a script's change of address as a followed link: without the user's press
// just before, a link is the page's own doing, and a new window opens nowhere.
TEST(PublicityNavigation, WithoutTheUsersPressALinkIsThePagesOwnDoing) {
  const QString site = "maker.example";
  struct TCase {
    const char* url;
    K kind;
    bool mainFrame;
    V expected;
  };
  const TCase cases[] = {
      {"https://other.example/", K::LinkClicked, true, V::Refuse},
      {"mailto:a@b.c", K::LinkClicked, true, V::Refuse},
      {"mailto:a@b.c", K::LinkClicked, false, V::Refuse},
      {"x-evil://run", K::LinkClicked, false, V::Refuse},
      {"https://other.example/new", K::NewWindow, true, V::Refuse},
      {"https://maker.example/new", K::NewWindow, true, V::Refuse},
      // Within the site, and in a frame, the page may still go where a script may.
      {"https://maker.example/two", K::LinkClicked, true, V::Load},
      {"https://ads.example/next", K::LinkClicked, false, V::Load},
      {"about:blank", K::LinkClicked, false, V::Load},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " kind " + std::to_string(int(c.kind)) +
                 (c.mainFrame ? " main" : " frame"));
    EXPECT_EQ(JudgePublicityNavigation(QUrl(c.url), c.kind, c.mainFrame, site, false), c.expected);
  }
}

class PublicityWithoutWebView : public ::testing::Test {
protected:
  void SetUp() override { SetWebViewPluginFolder(FEmpty.path()); }
  void TearDown() override {
    SetWebViewPluginFolder(OD_WEB_VIEW_DIR);
    TLanguages::Select(0);
    TLanguages::SetFolder(QString());
  }
  QTemporaryDir FEmpty;
};

// The maker's page cannot be shown here: the tab says so, and offers it in the user's browser.
TEST_F(PublicityWithoutWebView, TheOwnPageOffersTheMakersPageInTheBrowser) {
  TShellRecorder shell;
  TPublicityView view;
  view.SetAddress(QUrl("https://maker.example/Apps/page.php?x=1"));
  view.resize(640, 360);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* open = view.findChild<QPushButton*>("btnOpenInBrowser");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return open->isVisible(); }, 5000));
  EXPECT_TRUE(view.isOwnPageShown());
  EXPECT_EQ(view.WebView(), nullptr);
  EXPECT_TRUE(view.findChild<QLabel*>("lblNoWebView")->isVisible());
  EXPECT_TRUE(view.findChild<QLabel*>("lblNoWebView")->text().contains("ovrimo-dezire-webview"));

  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(shell.Targets(), QStringList({"https://maker.example/Apps/page.php?x=1"}));

  // Without an address there is nothing to offer.
  view.SetAddress(QUrl());
  EXPECT_TRUE(view.isOwnPageShown());
  EXPECT_FALSE(open->isVisible());
}

// With no site the tab shows the program's own page, never starting a web engine, in the
// interface's language.
TEST_F(PublicityWithoutWebView, WithoutAnAddressTheOwnPageFollowsTheLanguage) {
  TPublicityView view;
  view.SetAddress(QUrl());
  view.resize(640, 360);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(view.isOwnPageShown());
  EXPECT_FALSE(view.findChild<QPushButton*>("btnOpenInBrowser")->isVisible());
  const auto texts = [&] {
    QStringList all;
    for (QLabel* label : view.findChildren<QLabel*>())
      if (label->isVisible()) all << label->text();
    return all.join(u'\n');
  };
  EXPECT_TRUE(texts().contains("Bem-vindo!")) << texts().toStdString();

  TLanguages::SetFolder(OD_LANGS_BUILD_DIR);
  ASSERT_TRUE(TLanguages::Select(1));
  // The language change reaches the widgets as an event.
  EXPECT_TRUE(QTest::qWaitFor([&] { return texts().contains("Welcome! Ovrimo Dezire plays"); }))
      << texts().toStdString();
  EXPECT_EQ(view.findChild<QLabel*>("lblLoadFailed")->text(),
            "The page could not be loaded.\nCheck the internet connection.");
  EXPECT_EQ(view.WebView(), nullptr);
}

} // namespace

} // namespace od
