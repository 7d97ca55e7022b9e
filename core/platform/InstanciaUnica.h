#pragma once
// One running instance per main window, known by the window's class and title: the first start
// listens under a name made of both, a later start asks it to come to the front and ends.
#include <QObject>
#include <QString>

class QLocalServer;

class InstanciaUnica : public QObject {
  Q_OBJECT

 public:
  InstanciaUnica(const QString& classe, const QString& titulo, QObject* pai = nullptr);
  ~InstanciaUnica() override;

  // True when this is the only instance, which from now on answers later starts; false when
  // another instance runs and was asked to come to the front.
  bool inicia();

  const QString& nome() const { return nome_; }

  // The instance of this process stops answering: a program that leaves without a window holds
  // nothing another start needs, which then runs as the instance.
  static void liberaAtual();

 signals:
  // A later start asked this instance to come to the front.
  void ativacaoSolicitada();

 private:
  bool pedeAtivacao() const;
  void atende();

  QString nome_;
  QLocalServer* servidor_ = nullptr;
};
