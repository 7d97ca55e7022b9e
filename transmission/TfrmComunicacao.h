#pragma once
// The transmission window: it shows the session's steps, the file in transfer and its
// progress, and stops the session.
#include <QDialog>
#include <memory>

#include "transmission/SessaoTransmissao.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmComunicacao : public QDialog, public SessaoTransmissao::Janela {
  Q_OBJECT
 public:
  TfrmComunicacao(Database& banco, EstadoTransmissao& estado);
  ~TfrmComunicacao() override;

  SessaoTransmissao& sessao() { return sessao_; }
  // Runs the session; the error text. A failure to open its tables escapes.
  QString Executa();
  // A failed session stays on screen: "Parar" becomes "Fechar".
  void MostraFechar();
  // The window closed while its session ran is freed once the session has returned.
  bool fechada() const { return fechada_; }

  void AdicionaLinha(const QString& texto) override;
  void MostraArquivo(const QString& nome) override;
  void MostraProgresso(qint64 posicao, qint64 maximo) override;
  void HabilitaParar(bool habilitado) override;
  void Anima(bool animando) override;

  QProgressBar* Animate1;
  QPlainTextEdit* Memo1;
  QListWidget* lstbxAcoes;
  QLabel* stctxtArquivo;
  QProgressBar* ProgressBar1;
  QPushButton* spdbtnParar;

 public slots:
  void spdbtnPararClick();
  void FecharClick();

 protected:
  void closeEvent(QCloseEvent* evento) override;  // FormClose

 private:
  SessaoTransmissao sessao_;
  bool fechada_ = false;
  bool executando_ = false;
  int linhas_ = 0;  // lines of the memo
};

// The window of the session under way or of a failed one still shown; null when there is none.
extern TfrmComunicacao* frmComunicacao;
