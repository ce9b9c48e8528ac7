'''Loaded into a running mock: requests whose answer never comes.

A hung GNOME session manager, a logind stuck behind its authentication
agent, and LXQt's session, whose methods are declared without a reply.
'''

import dbus
import dbus.service

pending = []


def load(_mock, _parameters):
    pass


def never_answered(interface, in_signature=''):
    """Declares a method of interface that answers later, or never: dbus-python
    hands it the reply and error callbacks, and the methods here keep them in
    `pending` without calling either."""
    return dbus.service.method(interface, in_signature=in_signature, out_signature='',
                               async_callbacks=('reply', 'error'))


@never_answered('org.gnome.SessionManager')
def Shutdown(_self, reply, error):
    pending.append((reply, error))


@never_answered('org.freedesktop.login1.Manager', in_signature='b')
def PowerOff(_self, _interactive, reply, error):
    pending.append((reply, error))


# LXQt's session: its methods are declared without a reply, so none ever comes.
@never_answered('org.lxqt.session')
def reboot(_self, reply, error):
    pending.append((reply, error))


@never_answered('org.lxqt.session')
def powerOff(_self, reply, error):
    pending.append((reply, error))
