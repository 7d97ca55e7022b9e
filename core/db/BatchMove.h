#pragma once
// Moves rows from one table to another over the fields both have, as the platform's batch move.
#include <QStringList>

class Table;

enum class ModoBatch { Append = 0, Update = 1, AppendUpdate = 2, Delete = 3, Copy = 4 };

class BatchMove {
 public:
  BatchMove(Table& origem, Table& destino, ModoBatch modo);
  void addMapping(const QString& campo);  // source and destination field of the same name
  void setAbortOnProblem(bool a) { abortar_ = a; }
  void execute();
  int movedCount() const { return movidos_; }
  int problemCount() const { return problemas_; }

 private:
  Table& origem_;
  Table& destino_;
  ModoBatch modo_;
  QStringList campos_;
  bool abortar_ = true;
  int movidos_ = 0, problemas_ = 0;
};
