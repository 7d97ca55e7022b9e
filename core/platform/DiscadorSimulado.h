#pragma once
// Stand-in for the dial-up layer: no device and no dial-up support, unless a test scripts them.
// A scripted dial delivers its states one per turn of the event loop.
#include <QStringList>

#include "core/platform/Discador.h"

class DiscadorSimulado : public Discador {
 public:
  void defineDispositivos(const QList<DispositivoDiscagem>& dispositivos);
  void defineIlegivel();                         // the list cannot be read
  void defineFalha(const QString& mensagem);    // reading the list raises this message

  // Dial-up support present; the states a dial goes through (a dial that ends in 8192 leaves an
  // active connection); `falhaDiscagem` not empty: the dial cannot start, with that status.
  void defineSuporte(const QList<EstadoDiscagem>& estados, const QString& falhaDiscagem = {});
  void defineFalhaEntrada(const QString& status);  // the entry cannot be written
  QStringList chamadas() const { return chamadas_; }  // what the session asked, in order
  EntradaDiscagem entrada() const { return entrada_; }

  bool listaDispositivos(QList<DispositivoDiscagem>& dispositivos) override;
  bool suportePresente(QString& status) override;
  bool entradaExiste(const QString& nome) override;
  bool apagaEntrada(const QString& nome, QString& status) override;
  bool gravaEntrada(const EntradaDiscagem& entrada, const QString& usuario, const QString& senha,
                    QString& status) override;
  QString telefoneDaEntrada(const QString& nome) override;
  bool disca(const QString& nome, ConexaoDiscada& conexao, QString& status) override;
  QList<ConexaoDiscada> conexoesAtivas() override;
  void pedeEstado(ConexaoDiscada conexao) override;
  void desliga(ConexaoDiscada conexao, int esperaMs) override;

 private:
  void notifica(const EstadoDiscagem& estado);
  void entrega(QList<EstadoDiscagem> estados, ConexaoDiscada conexao);

  QList<DispositivoDiscagem> dispositivos_;
  bool ilegivel_ = false;
  QString falha_;
  bool suporte_ = false;
  QList<EstadoDiscagem> estados_;
  QString falhaDiscagem_, falhaEntrada_;
  bool temEntrada_ = false;
  EntradaDiscagem entrada_;
  QList<ConexaoDiscada> ativas_;
  ConexaoDiscada proxima_ = 1;
  QStringList chamadas_;
};
