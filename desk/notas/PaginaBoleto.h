#pragma once
// The page of the bank slip's browser: it goes only to http and https addresses and opens no
// window of its own, whatever the slip page asks.
#include <QWebEnginePage>

class PaginaBoleto : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit PaginaBoleto(QObject* dono);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType tipo, bool principal) override;
  QWebEnginePage* createWindow(WebWindowType tipo) override;
};
