#pragma once
// What the transmission keeps from one session to the next: the work list, the packages still
// awaited and the summary of the management-system exchange, kept apart from the masks.
#include <QList>
#include <QString>
#include <QStringList>

struct MascaraEsperada {
  QString mascara;      // optionally "folder/" in front, "*" as wildcard, "=date" behind
  bool aguarda = false;  // keep waiting until a file arrives
};

struct EstadoTransmissao {
  QStringList ComandosTransmissao;  // "NAME=value" entries
  bool comandosOrdenados = false;   // after a first session: ascending, no duplicates
  QList<MascaraEsperada> ArquivosEsperados;
  QString ResumoGerencial;
  bool InstalacaoEnviada = false;  // the last session uploaded the installer's registration
};
