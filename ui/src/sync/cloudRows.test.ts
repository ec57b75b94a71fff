// The session id the sync engines tell sign-ins apart by, read from an access token.
import { describe, expect, it } from 'vitest';
import { tokenSessionId } from './cloudRows';

const part = (value: unknown) => btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const token = (claims: unknown) => `${part({ alg: 'HS256' })}.${part(claims)}.signature`;

describe('tokenSessionId', () => {
  it.each([
    ['a token with a session', token({ sub: 'ann', session_id: 'b7c1-42' }), 'b7c1-42'],
    // "ü" and "~" make base64url's "-" and "_" appear in the payload.
    ['a payload in base64url with its padding left out', token({ sub: 'ü~~~', session_id: '??>>' }), '??>>'],
    ['a token without a session', token({ sub: 'ann', role: 'anon' }), null],
    ['an empty session id', token({ session_id: '' }), null],
    ['a payload that is not JSON', 'aGVhZA.bm90IGpzb24.sig', null],
    ['no token', undefined, null],
    ['a publishable key', 'sb_publishable_abc', null],
  ])('%s', (_, accessToken, expected) => {
    expect(tokenSessionId(accessToken)).toBe(expected);
  });
});
