import { describe, expect, it } from 'vitest';
import { localMailboxUrl } from './localMailbox';

describe('localMailboxUrl', () => {
  it.each([
    ['http://127.0.0.1:54321', 'http://127.0.0.1:54321/mailbox'],
    ['http://localhost:8000/', 'http://localhost:8000/mailbox'],
    ['http://[::1]:54321', 'http://[::1]:54321/mailbox'],
    ['https://project.example.co', null],
    ['http://127.0.0.2:54321', null],
    ['', null],
    ['not a url', null],
  ])('%s → %s', (url, want) => expect(localMailboxUrl(url)).toBe(want));
});
