// LoansCheck.java - members and their loans through the generated Java
// classes, connected with the driver and URL of their mapping: "delete ID"
// deletes a member, "lend ID MEMBER" adds a loan (printing "refused STATE"
// where the database refuses it), "loans" prints each loan as
// "LOAN_ID MEMBER_ID", one a line.
import library.Loans;
import library.LoansDatastore;
import library.LoansManager;
import library.Members;
import library.MembersDatastore;
import java.sql.SQLException;

public class LoansCheck {
  public static void main(String[] args) throws Exception {
    if (args[0].equals("delete")) {
      try (MembersDatastore datastore = new MembersDatastore()) {
        Members member = new Members(datastore);
        member.setMember_id(Integer.parseInt(args[1]));
        System.out.println("deleted " + member.delete());
      }
      return;
    }
    try (LoansDatastore datastore = new LoansDatastore()) {
      if (args[0].equals("lend")) {
        Loans loan = new Loans(datastore);
        loan.setLoan_id(Integer.parseInt(args[1]));
        loan.setMember_id(Integer.parseInt(args[2]));
        try {
          System.out.println("added " + loan.add());
        } catch (SQLException e) {
          System.out.println("refused " + e.getErrorCode());
        }
        return;
      }
      for (Loans loan : new LoansManager(datastore).selectAll()) {
        System.out.println(loan.getLoan_id() + " " + loan.getMember_id());
      }
    }
  }
}
