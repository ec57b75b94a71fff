import { describe, expect, test } from 'vitest';
import { localMailboxPage } from './localService';

describe('localMailboxPage', () => {
  test.each([
    ['http://127.0.0.1:54321', 'http://127.0.0.1:54321/mailbox'],
    ['http://127.0.0.1:54321/', 'http://127.0.0.1:54321/mailbox'],
    ['http://127.0.0.1:40123/rest/v1', 'http://127.0.0.1:40123/mailbox'],
    ['http://localhost:54321', 'http://localhost:54321/mailbox'],
    ['http://[::1]:54321', 'http://[::1]:54321/mailbox'],
    ['http://127.1.2.3', 'http://127.1.2.3/mailbox'],
    ['https://abc.supabase.co', null],
    ['http://127.0.0.1.example.com', null],
    ['http://192.168.1.4:54321', null],
    ['file:///127.0.0.1', null],
    ['', null],
    ['not an address', null],
  ])('%s → %s', (address, page) => {
    expect(localMailboxPage(address)).toBe(page);
  });
});
