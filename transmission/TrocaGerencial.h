#pragma once
// The management-system relay at the end of a session: each store that exchanges files logs in
// with its own account, sends its orders to invoice and fetches its files into its own folders.
#include <QString>

class ContextoSessao;
class EnviosSessao;
class RecebimentosSessao;

class TrocaGerencial {
 public:
  TrocaGerencial(ContextoSessao& contexto, EnviosSessao& envios, RecebimentosSessao& recebimentos);

  void trocaArquivosGerenciais();
  // What each kind of file brought, for the main window; empty before a relay.
  const QString& resumo() const { return resumo_; }

 private:
  class AoFim;  // the relay stops and the session ends normally
  struct PassoGerencial;
  void trocaDaLoja(const QString& codigo, bool ultima);
  void conectaComAContaDaLoja();
  void enviaFaturamento(const QString& filial, const QString& loja);
  void recebeGerencial(const PassoGerencial& passo, const QString& codigo);
  void recebePrecos(const QString& codigo, const QString& filial);

  ContextoSessao& c_;
  EnviosSessao& envios_;
  RecebimentosSessao& recebimentos_;
  QString resumo_;
};
