import { describe, expect, test } from 'vitest';
import { accountConnection } from './account';

describe('accountConnection', () => {
  test.each([
    [{ loading: true, sessionStatus: 'none', session: null }, 'checking'],
    [{ loading: false, sessionStatus: 'offline', session: null }, 'unreachable'],
    [{ loading: false, sessionStatus: 'restored', session: {} }, 'connected'],
    [{ loading: false, sessionStatus: 'none', session: null }, 'signed-out'],
    [{ loading: false, sessionStatus: 'revoked', session: null }, 'signed-out'],
  ])('%o → %s', (auth, connection) => {
    expect(accountConnection(auth)).toBe(connection);
  });
});
