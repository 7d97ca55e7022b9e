#pragma once
// The downloads of a session: the version check, the wanted masks worked off store by store, and
// the transfer of a mask's files, each deleted on the server once it is here.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>

#include "transmission/ListagemFtp.h"
#include "transmission/MascarasEsperadas.h"

class ContextoSessao;

class RecebimentosSessao {
 public:
  explicit RecebimentosSessao(ContextoSessao& contexto);

  // Fetches the latest update package when its version is above the program's.
  void verificaVersao(const QString& versaoPrograma);
  void recuperaArquivos(bool instalacao);
  // Fetches the files of the mask ("folder/" in front and "=date" behind allowed) into pasta and
  // deletes them on the server; the names received. Only package names are taken when pacotes.
  // A failure other than that of one file raises.
  QStringList TransfereArquivos(const QString& entrada, const QString& pasta, bool pacotes);
  QStringList ListaArquivosServidor(const QString& mascara);
  // The text of the failure, empty when the server deleted it.
  QString ApagaArquivo(const QByteArray& nome);

 private:
  void adicionaMascarasDasLojas();
  void trabalhaMascaras(bool instalacao);
  // Fetches a mask of the store's; a failure is reported with the store's code.
  void recebeDaLoja(const QString& codigo, const QString& entrada);
  void falhaDaLoja(const QString& codigo, const std::exception& e);
  QStringList recebe(const MascaraServidor& m, const QString& pasta, bool pacotes);
  // Why a listed file is not taken into pasta; empty when it may be.
  static QString motivoDaRecusa(const QString& nome, const QString& pasta, bool pacotes);
  bool recebeArquivo(const ArquivoServidor& arquivo, const QString& pasta);
  QList<ArquivoServidor> listaMascara(const QString& mascara);
  // The files of the current folder, listed once per login and kept as the session takes them.
  QList<ArquivoServidor>& listagem();
  void aguardaNovaListagem();
  // Leaves a server file alone for the rest of the session, with a line saying why.
  void recusa(const QString& nome, const QString& motivo);

  ContextoSessao& c_;
  QSet<QString> recusados_;  // server files ("folder/name") not taken in this session
  QHash<QString, QList<ArquivoServidor>> listagens_;  // by folder
  int loginListado_ = 0;
};
