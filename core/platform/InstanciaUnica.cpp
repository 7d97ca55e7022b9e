#include "core/platform/InstanciaUnica.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int EsperaConexaoMs = 2000;
InstanciaUnica* atual = nullptr;
}

// Windows are found per user session: so is the name.
InstanciaUnica::InstanciaUnica(const QString& classe, const QString& titulo, QObject* pai)
    : QObject(pai), nome_(classe + '-' + titulo + '-' + QString::number(::getuid())) {}

InstanciaUnica::~InstanciaUnica() {
  if (atual == this) atual = nullptr;
}

void InstanciaUnica::liberaAtual() {
  if (atual && atual->servidor_) atual->servidor_->close();
}

bool InstanciaUnica::inicia() {
  if (pedeAtivacao()) return false;
  servidor_ = new QLocalServer(this);
  servidor_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(servidor_, &QLocalServer::newConnection, this, &InstanciaUnica::atende);
  // Another start may have taken the name in between; otherwise it is left by a run that died.
  if (!servidor_->listen(nome_)) {
    if (pedeAtivacao()) return false;
    QLocalServer::removeServer(nome_);
    servidor_->listen(nome_);
  }
  atual = this;
  return true;
}

// The request is the connection itself: the running instance may be busy starting up and take
// it from the queue later, so nothing waits for an answer.
bool InstanciaUnica::pedeAtivacao() const {
  QLocalSocket socket;
  socket.connectToServer(nome_);
  if (!socket.waitForConnected(EsperaConexaoMs)) return false;
  socket.disconnectFromServer();
  return true;
}

void InstanciaUnica::atende() {
  while (QLocalSocket* socket = servidor_->nextPendingConnection()) {
    socket->deleteLater();
    emit ativacaoSolicitada();
  }
}
