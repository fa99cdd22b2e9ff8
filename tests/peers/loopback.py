"""What the loopback peers share: a TCP listener on 127.0.0.1 that prints
"PORT <n>" and serves each connection on a thread of its own until killed."""
import socket
import threading


def read_request(conn):
    """The request up to its CR LF CR LF (at most 64 kB); None when the
    client went before."""
    data = b""
    while b"\r\n\r\n" not in data and len(data) < 65536:
        piece = conn.recv(4096)
        if not piece:
            return None
        data += piece
    return data


def serve_forever(handle):
    """Calls handle(conn) for every connection; the connection is closed
    after it, also when the client went away."""
    ls = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    ls.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    ls.bind(("127.0.0.1", 0))
    ls.listen(8)
    print("PORT %d" % ls.getsockname()[1], flush=True)

    def run(conn):
        try:
            handle(conn)
        except OSError:
            pass
        finally:
            conn.close()

    while True:
        conn, _ = ls.accept()
        threading.Thread(target=run, args=(conn,), daemon=True).start()
