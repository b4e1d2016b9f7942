// The maker's publicity page, shown in the main window's "Publicidade" tab. The page comes from
// the network through the web view plug-in, which is loaded only when the tab is first on the
// screen with an address to show. Without an address, or without the plug-in, the tab shows the
// program's own page; without the plug-in that page offers the maker's page in the user's
// browser.
#pragma once

#include "app/WebViewPlugin.h"

#include <QElapsedTimer>
#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace od {

// Call in main before the QApplication is made. Chromium refuses to start as root unless its
// sandbox is turned off: only then is it turned off (QTWEBENGINE_DISABLE_SANDBOX=1), and a
// value the user set wins. Nothing of the web engine is loaded here, and nothing of OpenGL:
// the context the engine shares its own with is made as the plug-in is first loaded.
void PrepareWebEngine();

// The file name of the web view plug-in, and the folders it is looked for in: the program's own
// folder (the build tree), then ../lib/ovrimo-dezire/plugins from there (an installed prefix).
// SetWebViewPluginFolder replaces the folders with one (a test or a tool run from elsewhere; an
// empty folder stands for a system without the plug-in). The first look decides for the process.
extern const char WebViewPluginFile[];
void SetWebViewPluginFolder(const QString& aFolder);
// The plug-in the view uses, loading it if it is not yet loaded; empty when there is none.
QString WebViewPluginPath();

// What the publicity view lets a page do: a link the user follows stays in the view on the
// maker's host and goes to the user's browser otherwise (web and mailto addresses only); frames
// load any web address; the page itself never leaves the maker's host by a form or a script
// (while it loads, the engine gives a script's change of address and a refresh as redirects,
// which the view follows as it follows the server's); anything else is refused. aSiteHost is
// the maker's host, empty when every link leaves. aByUser says that a press of the user's in the
// view came just before and no other navigation has taken it: without it a followed link is the
// page's own doing, judged as a script's, and a new window opens nowhere.
TNavigationVerdict JudgePublicityNavigation(const QUrl& aUrl, TNavigationKind aKind,
                                            bool aIsMainFrame, const QString& aSiteHost,
                                            bool aByUser);

// How long after the user's last press or release of a mouse button, a key or a touch in the
// web view a navigation may still count as the user's, in milliseconds. The press's own link
// comes back from the page's process within some 40 ms, also on a busy machine; a page's timer
// that the press started, later than this, finds it gone.
constexpr int PublicityGestureMs = 1000;

class TPublicityView : public QWidget {
  Q_OBJECT
public:
  explicit TPublicityView(QWidget* aParent = nullptr);
  ~TPublicityView() override;

  // The page to show; an empty address shows the program's own page.
  void SetAddress(const QUrl& aAddress);
  QUrl Address() const { return FAddress; }

  // The plug-in's web view, made just after this widget is first on the screen with an address
  // to show; null until then, and for good when the plug-in is missing.
  QWidget* WebView() const { return FView ? FView->Widget() : nullptr; }
  // True while the text that stands for a page that could not be loaded is shown.
  bool isLoadFailed() const;
  // True while the program's own page is shown.
  bool isOwnPageShown() const;

protected:
  void showEvent(QShowEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void StartWhenOnScreen();
  void QueueEngine();
  void CreateEngine();
  void ShowPage();
  void ShowOwnPage();
  void ShowLoadFailure();
  void OpenInBrowser();
  void RetranslateUi();
  void WatchInput(QObject* aObject);
  void NoteInput(QEvent* aEvent);
  bool TakeGesture();

  QUrl FAddress;
  QStackedLayout* FStack = nullptr;
  QWidget* FOwnPage = nullptr;
  QLabel* FWelcome = nullptr;
  QLabel* FHowToOpen = nullptr;
  QLabel* FNoWebView = nullptr;
  QPushButton* FOpenInBrowser = nullptr;
  QLabel* FLoadFailedText = nullptr;
  TWebView* FView = nullptr;
  bool FLoadFailed = false;
  bool FEngineQueued = false;
  bool FEngineMissing = false;
  // Each press of the user's in the web view that no navigation has taken yet, oldest first,
  // as the time on FClock of the press or of its release, whichever came last.
  QElapsedTimer FClock;
  QList<qint64> FPresses;
};

} // namespace od
