// JavacServer - one long-lived Java compiler for a test run.
//
// The tests compile generated classes hundreds of times, and a fresh javac
// spends most of its CPU starting a JVM and compiling javac itself with the
// JIT. This server keeps one JVM with the JDK's own compiler (the same
// javax.tools compiler the javac command runs) warm for the whole run. It
// listens on a Unix socket that the test script makes in a folder only its
// user can enter; each connection is one javac run: the client writes the
// arguments separated by NUL bytes and shuts its side, the server answers
// with the exit status on a line of its own and then javac's output.
// Relative paths are the client's business (javac-client.py makes them
// absolute), since a JVM has one working folder for all its threads.
//
// Started by scripts/test-all.sh as: java JavacServer.java SOCKET
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.StandardProtocolFamily;
import java.net.UnixDomainSocketAddress;
import java.nio.channels.Channels;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

public class JavacServer {
  public static void main(String[] args) throws IOException {
    if (args.length != 1) {
      System.err.println("usage: java JavacServer.java SOCKET");
      System.exit(2);
    }
    JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
    ServerSocketChannel server = ServerSocketChannel.open(StandardProtocolFamily.UNIX);
    server.bind(UnixDomainSocketAddress.of(Path.of(args[0])));
    while (true) {
      SocketChannel client = server.accept();
      Thread worker = new Thread(() -> serve(javac, client));
      worker.setDaemon(true);
      worker.start();
    }
  }

  // One compile: each run gets a compiler context of its own, so runs on
  // several threads do not meet.
  static void serve(JavaCompiler javac, SocketChannel client) {
    try (client) {
      InputStream in = Channels.newInputStream(client);
      String request = new String(in.readAllBytes(), StandardCharsets.UTF_8);
      String[] arguments = request.isEmpty() ? new String[0] : request.split("\0", -1);
      ByteArrayOutputStream output = new ByteArrayOutputStream();
      int status;
      try {
        status = javac.run(null, output, output, arguments);
      } catch (RuntimeException | Error e) {
        // The client compiles by itself on an answer it cannot read.
        return;
      }
      OutputStream out = Channels.newOutputStream(client);
      out.write((status + "\n").getBytes(StandardCharsets.UTF_8));
      out.write(output.toByteArray());
      out.flush();
    } catch (IOException e) {
      // The client went away; nothing to answer.
    }
  }
}
