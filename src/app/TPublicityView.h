// The maker's publicity page, shown in the main window's "Publicidade" tab. The web engine is
// started only when the view is first shown, so the main window never waits for it.
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QWebEngineView;

namespace od {

class TPublicityPage;

// Call in main before the QApplication is made. Qt WebEngine needs OpenGL contexts shared
// between windows, and Chromium refuses to start as root unless its sandbox is turned off:
// only then is it turned off (QTWEBENGINE_DISABLE_SANDBOX=1), and a value the user set wins.
void PrepareWebEngine();

class TPublicityView : public QWidget {
  Q_OBJECT
public:
  explicit TPublicityView(QWidget* aParent = nullptr);
  ~TPublicityView() override;

  // The page to show; an empty address shows the program's own page. Links to another host
  // than this page's open in the user's browser.
  void SetAddress(const QUrl& aAddress);
  QUrl Address() const { return FAddress; }

  // The web view, made just after this widget is first on the screen; null until then.
  QWebEngineView* WebView() const { return FView; }
  // True while the text that stands for a page that could not be loaded is shown.
  bool isLoadFailed() const;

protected:
  void showEvent(QShowEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void QueueEngine();
  void CreateEngine();
  void ShowPage();
  void ShowOwnPage();
  void ShowLoadFailure();
  void RetranslateUi();
  QString OwnPageHtml() const;

  QUrl FAddress;
  QStackedLayout* FStack = nullptr;
  QWebEngineView* FView = nullptr;
  TPublicityPage* FPage = nullptr;
  QLabel* FLoadFailedText = nullptr;
  bool FLoadFailed = false;
  bool FEngineQueued = false;
};

} // namespace od
