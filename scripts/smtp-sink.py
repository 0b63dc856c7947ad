#!/usr/bin/python3
# An SMTP sink for the tests and the demo: aiosmtpd on a loopback port that keeps every message it accepts
# as a JSON file (envelope, decoded headers, body) with its attachments beside it, in --out. Prints the port
# once it listens and runs until its standard input closes.
#   smtp-sink.py --out DIR [--auth USER:PASSWORD] [--cert PEM --key PEM (--starttls|--implicit)] [--refuse ADDR]
#   smtp-sink.py --report DIR      prints one line per message received
import sys, os, json, ssl, socket, argparse, email
from email import policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword
p = argparse.ArgumentParser()
p.add_argument('--out'); p.add_argument('--auth'); p.add_argument('--cert'); p.add_argument('--key')
p.add_argument('--starttls', action='store_true'); p.add_argument('--implicit', action='store_true')
p.add_argument('--refuse', action='append', default=[]); p.add_argument('--report')
a = p.parse_args()
if a.report:
    names = sorted(n for n in os.listdir(a.report) if n.endswith('.json'))
    for n in names:
        m = json.load(open(os.path.join(a.report, n)))
        print('Delivered to %s: "%s", %s' % (', '.join(m['rcpt_tos']), m['subject'],
              ', '.join(x['name'] for x in m['attachments']) or 'no attachment'))
    print('Messages delivered: %d' % len(names))
    sys.exit(0)
class Handler:
    def __init__(self): self.n = 0
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in a.refuse: return '550 5.1.1 Mailbox unavailable'
        envelope.rcpt_tos.append(address); return '250 OK'
    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(a.out, '%04d' % self.n)
        msg = email.message_from_bytes(envelope.original_content, policy=policy.default)
        body, atts = '', []
        for part in msg.walk():
            if part.is_multipart(): continue
            name = part.get_filename()
            if name:
                f = base + '-' + os.path.basename(name)
                with open(f, 'wb') as out: out.write(part.get_payload(decode=True))
                atts.append({'name': name, 'type': part.get_content_type(), 'file': f})
            elif part.get_content_type() == 'text/plain' and not body:
                body = part.get_content()
        auth = session.auth_data
        login = ''
        if isinstance(auth, LoginPassword): login = auth.login.decode()
        raw = email.message_from_bytes(envelope.original_content, policy=policy.compat32)
        info = {'mail_from': envelope.mail_from, 'rcpt_tos': envelope.rcpt_tos, 'auth': login,
                'tls': session.ssl is not None or server.transport.get_extra_info('ssl_object') is not None, 'from': str(msg['From']), 'to': str(msg['To']),
                'subject': str(msg['Subject']), 'raw_subject': str(raw['Subject']), 'date': str(msg['Date'] or ''),
                'message_id': str(msg['Message-ID'] or ''), 'body': body, 'attachments': atts,
                'client_port': session.peer[1] if isinstance(session.peer, tuple) else 0}
        with open(base + '.part', 'w') as f: json.dump(info, f)
        os.rename(base + '.part', base + '.json')
        return '250 Message accepted'
def authenticator(server, session, envelope, mechanism, auth_data):
    user, pw = a.auth.split(':', 1)
    if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user and auth_data.password.decode() == pw:
        return AuthResult(success=True, auth_data=auth_data)
    return AuthResult(success=False, handled=False)
kw = {}
if a.auth: kw.update(authenticator=authenticator, auth_required=True, auth_require_tls=bool(a.starttls or a.implicit))
ctx = None
if a.cert:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH); ctx.load_cert_chain(a.cert, a.key)
if a.starttls: kw.update(tls_context=ctx, require_starttls=True)
if a.implicit: kw.update(ssl_context=ctx)
s = socket.socket(); s.bind(('127.0.0.1', 0)); port = s.getsockname()[1]; s.close()
c = Controller(Handler(), hostname='127.0.0.1', port=port, server_hostname='localhost', **kw)
c.start()
print(port, flush=True)
sys.stdin.read()
c.stop()
