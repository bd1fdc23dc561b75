#pragma once
// The air of the extraction section after the air of the face, and the small
// steps of the face calculation driver around it: the defaults and the worked
// seam's data, the freshening air of a face in a series, the preliminary air
// of isolated removal and the section air by inflow.

class QString;
struct TOzCoalface;

// Qуч, Qвх and Qдоп into the results ([7.45] to [7.50]). False with
// "Неправильно задана допустимая концентрация метана" when [7.46] would divide
// by c − c0 ≤ 0.
bool CalcOzSectionAir(TOzCoalface& face, double Qoz, double c0, double c, double knvu, double Kutv,
                      double Ivu, double Ioz, double Koz);
double SectionAir745(const TOzCoalface& face, double Qoz, double Kutv, double Koz);
double SectionAir746(const TOzCoalface& face, double Ivu, double knvu, double c, double c0);

// Defaults and fixed values of a run and the worked seam's data, the seam
// found by the face's number alone. False, with the message in `why` when
// asked, when no seam has the number ("Не найден пласт " and the number),
// several have it, or the layer is none of 1 to 3 (0 is taken as 1).
bool PrepareOzFaceData(TOzCoalface& face, QString* why = nullptr);
// Freshening air of face k = SeriesNo (2 or 3) of a series; Qdopk into the results.
void SeriesFaceAir(TOzCoalface& face);
// Qвп = Qвх − Qоч for isolated removal under methods 4 and 5, else 0.
double CalcOzQvp(int method, int kind, double q1, double Qin);
// Qуч = Qвх (+ Qоб).
double CalcOzQvuByInflow(int method, double Qob, double Qin);
