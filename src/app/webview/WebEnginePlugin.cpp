// The publicity tab's web view on Qt WebEngine, built as a plug-in that the program loads the
// first time the tab shows a page from the network. Every navigation, in every frame and of
// every kind, is put to the program's judge; this file only translates between the engine and
// the program.
#include "app/WebViewPlugin.h"

#include <QObject>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace od {

namespace {

TNavigationKind KindOf(QWebEnginePage::NavigationType aType) {
  switch (aType) {
  case QWebEnginePage::NavigationTypeLinkClicked:
    // Also a script's change of address once the page has loaded: the program knows the user's
    // clicks, the engine does not say.
    return TNavigationKind::LinkClicked;
  case QWebEnginePage::NavigationTypeFormSubmitted:
    return TNavigationKind::FormSubmitted;
  case QWebEnginePage::NavigationTypeOther:
    // A script setting the address, among others the engine does not tell apart.
    return TNavigationKind::Script;
  default:
    return TNavigationKind::Other;
  }
}

class TJudgedPage : public QWebEnginePage {
public:
  TJudgedPage(const TWebViewHooks& aHooks, QObject* aParent)
      : QWebEnginePage(aParent), FHooks(aHooks) {
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& aRequest) {
              // Pop-ups a script opens on its own are dropped, as browsers do.
              if (!aRequest.isUserInitiated()) return;
              const QUrl url = aRequest.requestedUrl();
              switch (FHooks.Judge(url, TNavigationKind::NewWindow, true)) {
              case TNavigationVerdict::Load:
                setUrl(url);
                break;
              case TNavigationVerdict::OpenOutside:
                FHooks.OpenOutside(url);
                break;
              case TNavigationVerdict::Refuse:
                break;
              }
            });
  }

protected:
  bool acceptNavigationRequest(const QUrl& aUrl, NavigationType aType, bool aIsMainFrame) override {
    const TNavigationVerdict verdict = FHooks.Judge(aUrl, KindOf(aType), aIsMainFrame);
    if (verdict == TNavigationVerdict::OpenOutside) FHooks.OpenOutside(aUrl);
    return verdict == TNavigationVerdict::Load;
  }

private:
  TWebViewHooks FHooks;
};

class TEngineView : public QWebEngineView, public TWebView {
public:
  TEngineView(QWidget* aParent, const TWebViewHooks& aHooks)
      : QWebEngineView(aParent), FPage(new TJudgedPage(aHooks, nullptr)) {
    setObjectName(QStringLiteral("wbView"));
    // The engine asks the page about a scheme it does not know (mailto, say) only for a user's
    // click, and hands it to the desktop only when the page accepts it, which the page never
    // does: the program sends what may leave. Refusing such schemes outright would also drop
    // the mail links before the page could send them on.
    FPage->settings()->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    // The failure is told by the program's own text, not by the engine's error page.
    FPage->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setPage(FPage);
    const std::function<void()> failed = aHooks.LoadFailed;
    connect(FPage, &QWebEnginePage::loadingChanged, this,
            [failed](const QWebEngineLoadingInfo& aInfo) {
              if (aInfo.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
              // A load that another navigation cut short is no failure.
              if (aInfo.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain ||
                  (aInfo.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain &&
                   aInfo.errorCode() == -3))
                return;
              failed();
            });
  }
  ~TEngineView() override {
    // The page must go before the view that shows it.
    setPage(nullptr);
    delete FPage;
  }

  QWidget* Widget() override { return this; }
  void Load(const QUrl& aAddress) override { FPage->setUrl(aAddress); }

private:
  TJudgedPage* FPage;
};

} // namespace

class TWebEnginePlugin : public QObject, public TWebViewFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID OD_WEB_VIEW_IID)
  Q_INTERFACES(od::TWebViewFactory)
public:
  TWebView* CreateView(QWidget* aParent, TWebViewHooks aHooks) override {
    return new TEngineView(aParent, aHooks);
  }
};

} // namespace od

#include "WebEnginePlugin.moc"
