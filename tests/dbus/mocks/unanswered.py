'''Loaded into a running mock: requests whose answer never comes.

A hung GNOME session manager, a logind stuck behind its authentication
agent, and LXQt's session, whose methods are declared without a reply.
'''

import dbus
import dbus.service

pending = []


def load(_mock, _parameters):
    pass


@dbus.service.method('org.gnome.SessionManager', in_signature='', out_signature='',
                     async_callbacks=('reply', 'error'))
def Shutdown(_self, reply, error):
    pending.append((reply, error))


@dbus.service.method('org.freedesktop.login1.Manager', in_signature='b', out_signature='',
                     async_callbacks=('reply', 'error'))
def PowerOff(_self, _interactive, reply, error):
    pending.append((reply, error))


# LXQt's session: its methods are declared without a reply, so none ever comes.
@dbus.service.method('org.lxqt.session', in_signature='', out_signature='',
                     async_callbacks=('reply', 'error'))
def reboot(_self, reply, error):
    pending.append((reply, error))


@dbus.service.method('org.lxqt.session', in_signature='', out_signature='',
                     async_callbacks=('reply', 'error'))
def powerOff(_self, reply, error):
    pending.append((reply, error))
