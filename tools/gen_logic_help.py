#!/usr/bin/env python3
"""Writes the help pages of the built-in logic blocks, dist/hlp/log<ID>.html.

The block's name, inputs, outputs, command names and default values come from
the catalogue (dist/dat/logstruc.txt) and its defaults (dist/dat/logik.dat),
so a page always names them as the editor shows them; what each block
computes, what each input and output means and the example are written here.
Run it after a change to the catalogue or to the texts below.
"""
import html
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DAT = os.path.join(ROOT, "dist", "dat")
HLP = os.path.join(ROOT, "dist", "hlp")

# For every block: what it computes, the meaning of each input and output
# (by the catalogue's names) and a small example.
BLOCKS = {
    1001: ("Der Ausgang ist 1, wenn beide Eingänge 1 sind, sonst 0 (logisches UND). Jeder Wert ungleich 0 zählt als 1.",
           {"Eingang 1": "erste Bedingung", "Eingang 2": "zweite Bedingung"},
           {"Ausgang": "1, solange beide Eingänge 1 sind"},
           "Eingang 1 am Präsenzmelder, Eingang 2 an „Dämmerung“: das Licht geht nur an, wenn jemand da und es dunkel ist."),
    1002: ("Der Ausgang ist 1, wenn alle vier Eingänge 1 sind, sonst 0. Ein Eingang, an dem nichts angeschlossen ist, hat seinen Vorgabewert; soll er nicht mitwirken, geben Sie ihm den Festwert 1.",
           {"Eingang 1": "erste Bedingung", "Eingang 2": "zweite Bedingung", "Eingang 3": "dritte Bedingung", "Eingang 4": "vierte Bedingung"},
           {"Ausgang": "1, solange alle vier Eingänge 1 sind"},
           "Vier Fensterkontakte melden „geschlossen“ (1): erst wenn alle vier 1 sind, gibt der Ausgang die Alarmanlage frei."),
    1003: ("Der Ausgang ist 1, wenn mindestens einer der beiden Eingänge 1 ist, und 0, wenn beide 0 sind (logisches ODER).",
           {"Eingang 1": "erste Bedingung", "Eingang 2": "zweite Bedingung"},
           {"Ausgang": "1, solange ein Eingang 1 ist"},
           "Zwei Taster im Flur schalten über ein ODER dieselbe Leuchte."),
    1004: ("Der Ausgang ist 1, wenn mindestens einer der vier Eingänge 1 ist, und 0, wenn alle vier 0 sind. Nicht angeschlossene Eingänge stehen auf ihrem Vorgabewert 0 und wirken nicht mit.",
           {"Eingang 1": "erste Bedingung", "Eingang 2": "zweite Bedingung", "Eingang 3": "dritte Bedingung", "Eingang 4": "vierte Bedingung"},
           {"Ausgang": "1, solange einer der Eingänge 1 ist"},
           "Vier Fensterkontakte: ist eines der Fenster offen (1), meldet der Ausgang „Fenster offen“."),
    1005: ("Der Ausgang ist 1, wenn genau einer der beiden Eingänge 1 ist, und 0, wenn beide gleich sind (exklusives ODER).",
           {"Eingang 1": "erster Wert", "Eingang 2": "zweiter Wert"},
           {"Ausgang": "1, wenn die Eingänge verschieden sind"},
           "Wechselschaltung: jeder der beiden Schalter ändert den Zustand der Leuchte."),
    1006: ("Kehrt den Eingang um: der Ausgang ist 1, wenn der Eingang 0 ist, und 0 bei jedem anderen Wert.",
           {"Eingang": "der umzukehrende Wert"},
           {"Ausgang": "das Gegenteil des Eingangs"},
           "Aus „Anwesenheit“ wird „Abwesenheit“ für die Heizungsabsenkung."),
    1007: ("Der Ausgang ist 0, wenn beide Eingänge 1 sind, sonst 1 (UND mit umgekehrtem Ausgang).",
           {"Eingang 1": "erste Bedingung", "Eingang 2": "zweite Bedingung"},
           {"Ausgang": "0 nur, solange beide Eingänge 1 sind"},
           "Die Freigabe der Markise fällt weg (0), wenn Wind und Regen zugleich gemeldet werden."),
    1008: ("Der Ausgang ist 1, wenn beide Eingänge 0 sind, sonst 0 (ODER mit umgekehrtem Ausgang).",
           {"Eingang 1": "erste Bedingung", "Eingang 2": "zweite Bedingung"},
           {"Ausgang": "1 nur, solange beide Eingänge 0 sind"},
           "„Alles ruhig“ ist 1, solange weder Bewegung noch geöffnete Tür gemeldet wird."),
    1009: ("Speichert einen Zustand: eine 1 an Setzen setzt den Ausgang auf 1, eine 1 an Rücksetzen setzt ihn auf 0; sind beide 1, hat Rücksetzen Vorrang. Sind beide 0, bleibt der Ausgang, wie er ist.",
           {"Setzen": "eine 1 setzt den Ausgang auf 1", "Rücksetzen": "eine 1 setzt den Ausgang auf 0 (Vorrang)"},
           {"Ausgang": "der gespeicherte Zustand"},
           "Setzen am Rauchmelder, Rücksetzen an der Quittiertaste: der Alarm bleibt stehen, bis jemand quittiert."),
    1010: ("Jede 1 am Eingang kehrt den Ausgang um; eine 0 am Eingang ändert nichts.",
           {"Eingang": "jede 1 schaltet um"},
           {"Ausgang": "wechselt bei jeder 1 zwischen 0 und 1"},
           "Ein Taster, der nur 1 sendet, schaltet das Licht abwechselnd ein und aus."),
    1011: ("Gibt den Eingang nur weiter, solange die Freigabe 1 ist; bei Freigabe 0 bleibt der Ausgang auf seinem letzten Wert. Die Freigabe hat den Vorgabewert 1, das Tor ist also offen, solange nichts angeschlossen ist.",
           {"Eingang": "der weiterzugebende Wert", "Freigabe": "1 lässt den Eingang durch, 0 sperrt"},
           {"Ausgang": "der Eingang, solange die Freigabe 1 ist"},
           "Die Beschattung folgt dem Helligkeitssensor nur, solange die Automatik (Freigabe) eingeschaltet ist."),
    1012: ("Wählt einen von zwei Werten: bei Auswahl 0 steht Eingang 1 am Ausgang, bei jedem anderen Wert Eingang 2.",
           {"Eingang 1": "Wert bei Auswahl 0", "Eingang 2": "Wert bei Auswahl 1", "Auswahl": "0 wählt Eingang 1, 1 wählt Eingang 2"},
           {"Ausgang": "der gewählte Eingang"},
           "Auswahl an „Nacht“: nachts gilt der Sollwert von Eingang 2 (18 °C), tagsüber der von Eingang 1 (21 °C)."),
    1101: ("Vergleicht zwei Zahlen: der Ausgang ist 1, wenn Wert 1 gleich Wert 2 ist, sonst 0.",
           {"Wert 1": "erste Zahl", "Wert 2": "zweite Zahl (oft ein Festwert)"},
           {"Ausgang": "1 bei Gleichheit"},
           "Wert 1 am Betriebsartobjekt, Wert 2 Festwert 3: der Ausgang meldet „Frostschutz aktiv“."),
    1102: ("Vergleicht zwei Zahlen: der Ausgang ist 1, wenn Wert 1 ungleich Wert 2 ist, sonst 0.",
           {"Wert 1": "erste Zahl", "Wert 2": "zweite Zahl"},
           {"Ausgang": "1, solange die Werte verschieden sind"},
           "Sollwert und Istwert verschieden: der Ausgang zeigt „regelt“ an."),
    1103: ("Vergleicht zwei Zahlen: der Ausgang ist 1, wenn Wert 1 größer als Wert 2 ist, sonst 0.",
           {"Wert 1": "die geprüfte Zahl", "Wert 2": "die Schwelle"},
           {"Ausgang": "1, solange Wert 1 > Wert 2"},
           "Wert 1 an der Außentemperatur, Wert 2 Festwert 25: über 25 °C fährt die Markise aus."),
    1104: ("Vergleicht zwei Zahlen: der Ausgang ist 1, wenn Wert 1 kleiner als Wert 2 ist, sonst 0.",
           {"Wert 1": "die geprüfte Zahl", "Wert 2": "die Schwelle"},
           {"Ausgang": "1, solange Wert 1 < Wert 2"},
           "Wert 1 an der Helligkeit, Wert 2 Festwert 50 (Lux): darunter meldet der Ausgang „dunkel“."),
    1105: ("Vergleicht zwei Zahlen: der Ausgang ist 1, wenn Wert 1 größer als oder gleich Wert 2 ist, sonst 0.",
           {"Wert 1": "die geprüfte Zahl", "Wert 2": "die Schwelle"},
           {"Ausgang": "1, solange Wert 1 >= Wert 2"},
           "Ab 80 % Luftfeuchte (Wert 2 = 80) läuft der Lüfter."),
    1106: ("Vergleicht zwei Zahlen: der Ausgang ist 1, wenn Wert 1 kleiner als oder gleich Wert 2 ist, sonst 0.",
           {"Wert 1": "die geprüfte Zahl", "Wert 2": "die Schwelle"},
           {"Ausgang": "1, solange Wert 1 <= Wert 2"},
           "Bei 5 °C und kälter (Wert 2 = 5) schaltet die Rinnenheizung ein."),
    1107: ("Prüft, ob ein Wert in einem Bereich liegt: der Ausgang ist 1, solange der Wert zwischen Untergrenze und Obergrenze liegt, die Grenzen eingeschlossen; sonst 0.",
           {"Wert": "die geprüfte Zahl", "Untergrenze": "kleinster Wert im Bereich", "Obergrenze": "größter Wert im Bereich"},
           {"Ausgang": "1 im Bereich, 0 außerhalb"},
           "Untergrenze 19, Obergrenze 23: der Ausgang meldet „Raumtemperatur in Ordnung“."),
    1108: ("Schaltet mit Hysterese: der Ausgang wird 1, sobald der Wert die Einschaltschwelle erreicht, und erst wieder 0, wenn er die Ausschaltschwelle erreicht; dazwischen bleibt er, wie er ist. Liegt die Einschaltschwelle über der Ausschaltschwelle, schaltet der Baustein bei steigendem Wert ein, sonst bei fallendem.",
           {"Wert": "die geprüfte Zahl", "Einschaltschwelle": "ab hier wird der Ausgang 1", "Ausschaltschwelle": "ab hier wird der Ausgang 0"},
           {"Ausgang": "1 nach dem Erreichen der Einschaltschwelle, 0 nach dem Erreichen der Ausschaltschwelle"},
           "Lüfter ab 25 °C ein, erst unter 20 °C wieder aus: er schaltet nicht bei jedem Zehntelgrad."),
    1201: ("Addiert: Ergebnis = Wert 1 + Wert 2.",
           {"Wert 1": "erster Summand", "Wert 2": "zweiter Summand"},
           {"Ergebnis": "die Summe"},
           "Istwert + Festwert 0,5 gleicht einen Temperaturfühler ab, der zu tief misst."),
    1202: ("Subtrahiert: Ergebnis = Wert 1 − Wert 2.",
           {"Wert 1": "Minuend", "Wert 2": "Subtrahend"},
           {"Ergebnis": "die Differenz"},
           "Zählerstand heute − Zählerstand gestern ergibt den Tagesverbrauch."),
    1203: ("Multipliziert: Ergebnis = Wert 1 × Wert 2.",
           {"Wert 1": "erster Faktor", "Wert 2": "zweiter Faktor"},
           {"Ergebnis": "das Produkt"},
           "Impulse × Festwert 0,001 rechnet einen Impulszähler in m³ um."),
    1204: ("Dividiert: Ergebnis = Dividend / Divisor. Ist der Divisor 0, bleibt das Ergebnis auf seinem letzten Wert, der Ausgang Fehler wird 1 und seine Befehle laufen; bei einem gültigen Divisor ist Fehler wieder 0.",
           {"Dividend": "die zu teilende Zahl", "Divisor": "die Zahl, durch die geteilt wird"},
           {"Ergebnis": "der Quotient", "Fehler": "1 bei einer Division durch 0"},
           "Verbrauch / Betriebsstunden ergibt den Verbrauch je Stunde; solange noch keine Stunde gezählt ist, meldet Fehler das."),
    1205: ("Das Ergebnis ist der kleinere der beiden Werte.",
           {"Wert 1": "erste Zahl", "Wert 2": "zweite Zahl"},
           {"Ergebnis": "der kleinere Wert"},
           "Der kleinere von Wunschsollwert und Festwert 24 begrenzt den Sollwert nach oben."),
    1206: ("Das Ergebnis ist der größere der beiden Werte.",
           {"Wert 1": "erste Zahl", "Wert 2": "zweite Zahl"},
           {"Ergebnis": "der größere Wert"},
           "Der größere zweier Raumfühler steuert die Kühlung nach dem wärmsten Raum."),
    1207: ("Das Ergebnis ist der Mittelwert der beiden Werte: (Wert 1 + Wert 2) / 2.",
           {"Wert 1": "erste Zahl", "Wert 2": "zweite Zahl"},
           {"Ergebnis": "der Mittelwert"},
           "Zwei Temperaturfühler eines großen Raums ergeben seine mittlere Temperatur."),
    1208: ("Das Ergebnis ist der Betrag des Werts, also der Wert ohne Vorzeichen.",
           {"Wert": "die Zahl"},
           {"Ergebnis": "der Betrag (nie negativ)"},
           "Aus einer Regelabweichung von −1,5 wird 1,5, die sich mit einer Schwelle vergleichen lässt."),
    1209: ("Bildet den Wert linear vom Eingangsbereich auf den Ausgangsbereich ab: Ergebnis = Ausgang von + (Wert − Eingang von) × (Ausgang bis − Ausgang von) / (Eingang bis − Eingang von).",
           {"Wert": "die umzurechnende Zahl", "Eingang von": "Anfang des Eingangsbereichs", "Eingang bis": "Ende des Eingangsbereichs",
            "Ausgang von": "Anfang des Ausgangsbereichs", "Ausgang bis": "Ende des Ausgangsbereichs"},
           {"Ergebnis": "der umgerechnete Wert"},
           "Mit den Vorgaben wird ein Dimmwert 0 bis 255 zu 0 bis 100 %: 128 ergibt 50,2."),
    1210: ("Begrenzt den Wert: unter dem Minimum ist das Ergebnis das Minimum, über dem Maximum das Maximum, dazwischen der Wert selbst.",
           {"Wert": "die Zahl", "Minimum": "untere Grenze", "Maximum": "obere Grenze"},
           {"Ergebnis": "der begrenzte Wert"},
           "Minimum 16, Maximum 26: ein Sollwert aus der Visualisierung bleibt in diesem Bereich."),
    1211: ("Rundet den Wert kaufmännisch auf die angegebene Zahl von Nachkommastellen.",
           {"Wert": "die Zahl", "Nachkommastellen": "0 für ganze Zahlen, 1 für Zehntel und so fort"},
           {"Ergebnis": "der gerundete Wert"},
           "21,46 mit einer Nachkommastelle ergibt 21,5."),
    1212: ("Das Ergebnis ist der Rest der ganzzahligen Division des Werts durch den Teiler.",
           {"Wert": "die zu teilende Zahl", "Teiler": "die Zahl, durch die geteilt wird"},
           {"Ergebnis": "der Rest"},
           "Mit dem Teiler 2 ist das Ergebnis 0 bei geraden und 1 bei ungeraden Zahlen, etwa um jeden zweiten Impuls zu nutzen."),
    1213: ("Merkt sich den kleinsten und den größten Wert seit dem letzten Rücksetzen; eine 1 an Rücksetzen setzt beide auf den aktuellen Wert.",
           {"Wert": "die beobachtete Zahl", "Rücksetzen": "eine 1 beginnt von vorn"},
           {"Minimum": "der kleinste Wert seit dem Rücksetzen", "Maximum": "der größte Wert seit dem Rücksetzen"},
           "Wert an der Außentemperatur, Rücksetzen täglich um Mitternacht durch eine Zeitschaltuhr: Tiefst- und Höchstwert des Tages."),
    1301: ("Verzögert das Einschalten: eine 1 am Eingang erscheint erst nach der Verzögerung am Ausgang, und nur, wenn der Eingang so lange 1 bleibt; eine 0 erscheint sofort.",
           {"Eingang": "das zu verzögernde Signal", "Verzögerung (s)": "Wartezeit in Sekunden"},
           {"Ausgang": "der Eingang, das Einschalten verzögert"},
           "Das Licht geht erst an, wenn der Bewegungsmelder 10 s lang Bewegung meldet."),
    1302: ("Verzögert das Ausschalten: eine 1 am Eingang erscheint sofort am Ausgang, eine 0 erst nach der Verzögerung; kommt vorher wieder eine 1, bleibt der Ausgang 1.",
           {"Eingang": "das zu verzögernde Signal", "Verzögerung (s)": "Nachlaufzeit in Sekunden"},
           {"Ausgang": "der Eingang, das Ausschalten verzögert"},
           "Der Badlüfter läuft nach dem Ausschalten des Lichts noch 300 s nach."),
    1303: ("Verzögert das Einschalten und das Ausschalten je um die eigene Zeit.",
           {"Eingang": "das zu verzögernde Signal", "Einschaltverzögerung (s)": "Wartezeit vor dem Einschalten",
            "Ausschaltverzögerung (s)": "Wartezeit vor dem Ausschalten"},
           {"Ausgang": "der Eingang, beide Flanken verzögert"},
           "Eine Pumpe startet 5 s nach der Anforderung und läuft 60 s nach."),
    1304: ("Schaltet das Licht mit jeder 1 am Taster für die Leuchtdauer ein; eine weitere 1 während der Leuchtdauer beginnt die Zeit von vorn. Die Vorwarnzeit vor dem Ausschalten meldet der Ausgang Vorwarnung, damit das Licht zum Beispiel kurz blinken kann.",
           {"Taster": "jede 1 startet (oder verlängert) die Leuchtdauer", "Leuchtdauer (s)": "wie lange das Licht brennt",
            "Vorwarnzeit (s)": "wie lange vor dem Ende gewarnt wird"},
           {"Licht": "1 während der Leuchtdauer", "Vorwarnung": "1 in den letzten Sekunden der Leuchtdauer"},
           "Leuchtdauer 180 s, Vorwarnzeit 30 s: nach 150 s wird Vorwarnung 1, nach 180 s geht das Licht aus."),
    1305: ("Eine 1 am Eingang gibt einen Impuls der eingestellten Dauer aus: der Ausgang ist für die Impulsdauer 1 und dann wieder 0, gleich wie lange der Eingang 1 bleibt.",
           {"Eingang": "jede 1 löst einen Impuls aus", "Impulsdauer (s)": "Länge des Impulses in Sekunden"},
           {"Ausgang": "1 für die Impulsdauer"},
           "Ein Türöffner bekommt bei jedem Klingeln einen Impuls von 3 s."),
    1306: ("Solange die Freigabe 1 ist, wechselt der Ausgang im Takt: er ist die Ein-Zeit lang 1 und die Aus-Zeit lang 0. Bei Freigabe 0 ist der Ausgang 0.",
           {"Freigabe": "1 lässt den Takt laufen", "Ein-Zeit (s)": "Dauer der 1 in Sekunden", "Aus-Zeit (s)": "Dauer der 0 in Sekunden"},
           {"Ausgang": "der Takt"},
           "Ein-Zeit 1 s, Aus-Zeit 1 s: eine Warnleuchte blinkt, solange ein Alarm anliegt."),
    1307: ("Zählt jede 1 am Zählimpuls. Erreicht der Zählerstand den Grenzwert, wird der Ausgang Grenzwert erreicht 1 und seine Befehle laufen. Eine 1 an Rücksetzen setzt den Zählerstand auf 0.",
           {"Zählimpuls": "jede 1 zählt eins weiter", "Rücksetzen": "eine 1 setzt den Zählerstand auf 0", "Grenzwert": "ab diesem Zählerstand wird Grenzwert erreicht 1"},
           {"Zählerstand": "die Zahl der Impulse seit dem Rücksetzen", "Grenzwert erreicht": "1, sobald der Zählerstand den Grenzwert erreicht hat"},
           "Grenzwert 500: nach 500 Schaltspielen eines Tores schickt der Server eine Wartungsmeldung."),
    1308: ("Summiert die Zeit, in der der Eingang 1 ist, und gibt sie in Stunden aus. Eine 1 an Rücksetzen setzt den Zähler auf 0.",
           {"Eingang": "1, solange das Gerät läuft", "Rücksetzen": "eine 1 setzt die Betriebsstunden auf 0"},
           {"Betriebsstunden": "die gezählte Laufzeit in Stunden"},
           "Eingang am Brenner: nach 90 Minuten Laufzeit stehen 1,5 Betriebsstunden am Ausgang."),
    1309: ("Sendet den Wert in festem Intervall erneut, auch wenn er sich nicht geändert hat; jede Änderung wird zusätzlich sofort weitergegeben.",
           {"Wert": "der zu sendende Wert", "Intervall (s)": "Abstand der Wiederholungen in Sekunden"},
           {"Wert": "der Eingang, regelmäßig wiederholt"},
           "Ein Heizungsaktor, der ohne Telegramm nach 10 Minuten in den Notbetrieb geht, bekommt den Sollwert alle 300 s."),
    1401: ("Gibt den Wert nur weiter, wenn er sich seit dem letzten Senden um mindestens die Mindeständerung geändert hat; kleinere Schwankungen erzeugen keine Telegramme.",
           {"Wert": "der beobachtete Wert", "Mindeständerung": "kleinste Änderung, die gesendet wird"},
           {"Wert": "der Wert nach einer ausreichenden Änderung"},
           "Mindeständerung 0,5: ein Temperaturfühler belastet den Bus nicht mit jeder Zehntelgradänderung."),
    1402: ("Fasst vier Meldungen zusammen: Status ist 1, wenn mindestens ein Eingang 1 ist; Anzahl ein zählt die Eingänge, die 1 sind.",
           {"Eingang 1": "erste Meldung", "Eingang 2": "zweite Meldung", "Eingang 3": "dritte Meldung", "Eingang 4": "vierte Meldung"},
           {"Status": "1, wenn eine Meldung 1 ist", "Anzahl ein": "wie viele Meldungen 1 sind (0 bis 4)"},
           "Vier Leuchten eines Stockwerks: Status zeigt „Licht an“, Anzahl ein wie viele es sind."),
    1403: ("Jede 1 am Auslöser sendet den eingestellten Wert an den Ausgang, auch wenn es derselbe Wert wie zuvor ist.",
           {"Auslöser": "jede 1 sendet den Wert", "Wert": "der zu sendende Wert (meist ein Festwert)"},
           {"Wert": "der Wert nach jeder Auslösung"},
           "Eine Szenentaste (Auslöser) setzt die Stehlampe auf 30 % (Wert 30)."),
    1404: ("Gibt je nach Schalter den einen oder den anderen Wert aus: bei Schalter 1 den Wert bei 1, bei Schalter 0 den Wert bei 0.",
           {"Schalter": "wählt den Wert (0 oder 1)", "Wert bei 1": "Ausgabe bei Schalter 1", "Wert bei 0": "Ausgabe bei Schalter 0"},
           {"Wert": "der gewählte Wert"},
           "Schalter an „Anwesenheit“: anwesend 21 °C (Wert bei 1), abwesend 17 °C (Wert bei 0)."),
    1405: ("Gibt je nach Schalter den einen oder den anderen Text aus, etwa für ein 14-Byte-Textobjekt.",
           {"Schalter": "wählt den Text (0 oder 1)", "Text bei 1": "Ausgabe bei Schalter 1", "Text bei 0": "Ausgabe bei Schalter 0"},
           {"Text": "der gewählte Text (höchstens 14 Zeichen, wenn er auf ein 14-Byte-Objekt geht)"},
           "Fensterkontakt am Schalter: das Display zeigt „Fenster offen“ oder „alles zu“."),
    1406: ("Setzt Vortext, Wert und Nachtext zu einem Text zusammen.",
           {"Wert": "die darzustellende Zahl", "Vortext": "Text vor dem Wert", "Nachtext": "Text nach dem Wert"},
           {"Text": "Vortext, Wert und Nachtext hintereinander"},
           "Vortext „Außen “, Nachtext „ °C“ und der Wert 4,5 ergeben „Außen 4,5 °C“."),
    1407: ("Solange die Sperre 1 ist, steht der Wert bei Sperre am Ausgang und der Eingang wirkt nicht; wird die Sperre 0, gilt wieder der Eingang.",
           {"Eingang": "der normale Wert", "Sperre": "1 sperrt den Eingang", "Wert bei Sperre": "Ausgabe, solange gesperrt ist"},
           {"Ausgang": "der Eingang oder, gesperrt, der Wert bei Sperre"},
           "Bei Windalarm (Sperre 1) fährt die Markise ein (Wert bei Sperre 0) und lässt sich nicht ausfahren, bis der Wind nachlässt."),
}


def read_lines(path):
    with open(path, encoding="cp1252") as f:
        return [l.rstrip("\r\n") for l in f if l.strip() and not l.startswith("#")]


def unquote(s):
    return s[1:-1] if len(s) >= 2 and s[0] == s[-1] == '"' else s


def catalogue():
    blocks = []
    for line in read_lines(os.path.join(DAT, "logstruc.txt")):
        f = [unquote(x) for x in line.split("|")]
        if f[0] != "item":
            continue
        n = int(f[6])
        inputs = f[7:7 + n]
        m = int(f[7 + n])
        outputs = f[8 + n:8 + n + m]
        commands = f[8 + n + m:8 + n + 2 * m]
        blocks.append({"folder": f[1], "name": f[2], "id": int(f[4]), "serial": int(f[5]) > 0,
                       "inputs": inputs, "outputs": outputs, "commands": commands})
    return blocks


def defaults():
    ins, outs = {}, {}
    for line in read_lines(os.path.join(DAT, "logik.dat")):
        f = line.split("|")
        if f[0] == "5002":
            ins[(int(f[1]), int(f[2]))] = (f[3], f[4] == "1")
        elif f[0] == "5004":
            outs[(int(f[1]), int(f[2]))] = (f[3], f[4] == "1")
    return ins, outs


def page(b, ins, outs):
    e = html.escape
    text, in_meaning, out_meaning, example = BLOCKS[b["id"]]
    title = f"{b['folder']}, {b['name']}"
    out = ['<!DOCTYPE html>',
           f'<html lang="de"><head><meta charset="utf-8"><title>{e(title)}</title>',
           '<link rel="stylesheet" href="style.css" type="text/css" /></head><body>',
           '<div class="nav"><a href="javascript:history.back()">Zur&uuml;ck</a> / '
           '<a href="javascript:history.forward()">Vor</a> | <a href="index.html">Inhalt</a> | '
           '<a href="logic.html">Logikbausteine</a></div>',
           f'<div class="logtitel">{e(title)}</div>',
           f'<p>{e(text)}</p>',
           '<div class="thema">Eingänge</div>', '<ul>']
    for k, name in enumerate(b["inputs"], 1):
        value, is_text = ins.get((b["id"], k), ("0", False))
        given = f"Vorgabe „{value}“" if is_text else f"Vorgabe {value}"
        out.append(f'<li><b>{e(name)}</b> &ndash; {e(in_meaning[name])} ({e(given)}).</li>')
    out.append('</ul>')
    out += ['<div class="thema">Ausgänge</div>', '<ul>']
    for k, name in enumerate(b["outputs"]):
        cmd = b["commands"][k] if k < len(b["commands"]) else ""
        line = f'<li><b>{e(name)}</b> &ndash; {e(out_meaning[name])}'
        line += f'; seine Befehle: &bdquo;{e(cmd)}&ldquo;.</li>' if cmd else '.</li>'
        out.append(line)
    out.append('</ul>')
    out += ['<div class="thema">Parameter</div>',
            '<p>Die Eingänge sind zugleich die Parameter des Bausteins: ein Eingang, an dem keine Verbindung '
            'hängt, hat seinen Vorgabewert; einen anderen festen Wert geben Sie im Kontextmenü des Eingangs mit '
            '<b>Festwert ...</b> ein. Verbunden nimmt der Eingang den Wert eines Kommunikationsobjekts oder eines '
            'anderen Bausteins. In den <a href="logicbox.html">Eigenschaften des Bausteins</a> stehen seine '
            'Bezeichnung; mit <b>Zyklisch auswerten</b> wertet der Server ihn zusätzlich im angegebenen Intervall '
            '(Sekunden) aus.'
            + (' Der Baustein trägt eine Seriennummer für den Server, die der Editor beim Anlegen vergibt.' if b["serial"] else '')
            + '</p>',
            '<div class="thema">Beispiel</div>', f'<p>{e(example)}</p>',
            '<p><a href="logic.html">Grafische Logik</a> &middot; <a href="index.html">Inhalt</a></p>',
            '</body></html>', '']
    return "\n".join(out)


def main():
    ins, outs = defaults()
    blocks = catalogue()
    missing = [b["id"] for b in blocks if b["id"] not in BLOCKS]
    if missing:
        sys.exit(f"no help text for the blocks {missing}")
    for b in blocks:
        meaning_in, meaning_out = BLOCKS[b["id"]][1], BLOCKS[b["id"]][2]
        for n in b["inputs"]:
            if n not in meaning_in:
                sys.exit(f"block {b['id']}: no text for the input {n!r}")
        for n in b["outputs"]:
            if n not in meaning_out:
                sys.exit(f"block {b['id']}: no text for the output {n!r}")
        with open(os.path.join(HLP, f"log{b['id']}.html"), "w", encoding="utf-8", newline="\n") as f:
            f.write(page(b, ins, outs))
    print(f"{len(blocks)} block pages written")


if __name__ == "__main__":
    main()
