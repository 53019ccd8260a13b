// VisitsCheck.java - one row of the table visits through the generated Java
// classes of Visits, connected with the driver and URL of their mapping:
// "add ID DATE TIME TIMESTAMP" adds a row, "read" prints every row that
// selectAll reads as "ID DATE TIME TIMESTAMP", the time stamp to the
// millisecond. Dates are given and printed in the ISO form, whose year past
// 9999 has its sign ("+10000-01-01").
import clinic.Visits;
import clinic.VisitsDatastore;
import clinic.VisitsManager;
import java.sql.Date;
import java.sql.Time;
import java.sql.Timestamp;
import java.time.format.DateTimeFormatter;

public class VisitsCheck {
  public static void main(String[] args) throws Exception {
    try (VisitsDatastore datastore = new VisitsDatastore()) {
      datastore.connect();
      if (args[0].equals("add")) {
        Visits visit = new Visits(datastore);
        visit.setVisit_id(Integer.parseInt(args[1]));
        visit.setVisit_date(Date.valueOf(java.time.LocalDate.parse(args[2])));
        visit.setVisit_time(Time.valueOf(args[3]));
        visit.setSeen_at(Timestamp.valueOf(java.time.LocalDateTime.parse(args[4].replace(' ', 'T'))));
        if (visit.add() != 1) {
          throw new IllegalStateException("add inserted no row");
        }
        return;
      }
      DateTimeFormatter stamp = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss.SSS");
      for (Visits visit : new VisitsManager(datastore).selectAll()) {
        System.out.println(visit.getVisit_id() + " " + visit.getVisit_date().toLocalDate() + " " + visit.getVisit_time() + " "
            + visit.getSeen_at().toLocalDateTime().format(stamp));
      }
    }
  }
}
