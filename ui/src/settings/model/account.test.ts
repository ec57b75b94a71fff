import { describe, expect, test } from 'vitest';
import { accountConnection, connectionLabel } from './account';

describe('accountConnection', () => {
  test.each([
    [{ loading: true, sessionStatus: 'none', session: null }, 'checking', 'Checking…'],
    [{ loading: false, sessionStatus: 'offline', session: null }, 'unreachable', 'Can’t reach the account service'],
    [{ loading: false, sessionStatus: 'restored', session: {} }, 'connected', 'Connected'],
    [{ loading: false, sessionStatus: 'none', session: null }, 'signed-out', 'Signed out'],
    [{ loading: false, sessionStatus: 'revoked', session: null }, 'signed-out', 'Signed out'],
  ])('%o → %s', (auth, connection, label) => {
    expect(accountConnection(auth)).toBe(connection);
    expect(connectionLabel(accountConnection(auth))).toBe(label);
  });
});
