#pragma once
// The message box window. While it exists, MostraMensagem shows its questions here.
#include <QDialog>
#include <QList>
#include <QPixmap>

#include "core/UMensagem.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

class TfrmMensagem : public QDialog {
  Q_OBJECT

 public:
  // The updater's build takes its pictures from ImageList1, the masked copies.
  explicit TfrmMensagem(bool usaImageList1 = false);
  ~TfrmMensagem() override;

  int Mostra(const PerguntaMensagem& pergunta);
  int IndiceImagem() const;  // the picture shown last; -1 before any

 public slots:
  void reject() override;

 private:
  void criaControles();
  QPushButton* criaBotao(QWidget* painel, const QString& nome, const QString& texto, int x, int resultado);
  void ajustaAoTexto();
  void posicionaBotoes();

  QScrollArea* scrbxTexto = nullptr;  // holds lblTexto; scrolls a text taller than the screen
  QLabel* lblTexto = nullptr;
  QLabel* Image1 = nullptr;
  QWidget* pnlOK = nullptr;
  QWidget* pnlSimNao = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnSim = nullptr;
  QPushButton* btnNao = nullptr;
  QList<QPixmap> imagens;
  int indiceImagem = -1;
};

extern TfrmMensagem* frmMensagem;
