// The projects pages and the leaderboard in headless Chromium with a fake shell bridge: the
// dialog's Escape, backdrop, Enter and focus return; the action menu and the tabs by keyboard;
// the details sheet below the heading;
// the route-opened dialog; the stray invoice routes; the Unassigned page; and the leaderboard's page in a build without a cloud address.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { withFakeShell } from './fakeShell.mjs';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { eventually } from './eventually.mjs';

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

function projectsBridge({ cloud } = {}) {
  const clients = [];
  const projects = [{ id: 'p1', user_id: 'u', name: 'Website', color: '#e9a45a', billing_method: 'hourly', rate: 80, status: 'active', created_at: '2026-01-01T00:00:00Z' }];
  const answers = {
    get_current_user: () => ({ id: 'u', auth_user_id: null, onboarding_completed: 1, time_format: '24h', display_name: 'Ada', currency: 'USD' }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => projects,
    get_clients_local: () => clients,
    get_project_entries_local: () => [],
    delete_project_local: (a) => {
      const at = projects.findIndex((p) => p.id === a.id);
      if (at >= 0) projects.splice(at, 1);
      return { moved_entries: 0, moved_seconds: 0 };
    },
    create_client_local: (a) => {
      const row = {
        id: `c${clients.length + 1}`, user_id: 'u', name: a.name, contact_name: a.contactName ?? null, email: a.email ?? null, notes: a.notes ?? null,
        default_rate: a.defaultRate ?? null, status: 'active', archived_at: null, created_at: '', updated_at: '', synced: 0, sync_version: 1,
      };
      clients.push(row);
      return row;
    },
  };
  const fallback = (cmd) => (cmd.startsWith('get_') ? [] : null);
  const { calls } = window.__fakeShell({ label: 'dashboard', answers, fallback, echo: false, ...(cloud === null ? { cloud } : {}) });
  window.__test = { calls };
}

async function open(page, { reducedMotion = true, clock = false, cloud, shown = '.nl-shell' } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, reducedMotion: reducedMotion ? 'reduce' : 'no-preference' });
  if (clock) await context.clock.install();
  const tab = await context.newPage();
  const errors = [];
  const requests = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  tab.on('request', (r) => requests.push(r.url()));
  await withFakeShell(tab, projectsBridge, { cloud });
  await tab.goto(`${server.url}/?view=dashboard&page=${encodeURIComponent(page)}`, { waitUntil: 'networkidle' });
  await tab.locator(shown).waitFor();
  return { context, page: tab, errors, requests };
}

const calls = (page, cmd) => page.evaluate((c) => window.__test.calls.filter((x) => x.cmd === c), cmd);
const focusedLabel = (page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') || document.activeElement?.textContent?.trim());
const focusBackOn = (page, label) => eventually(() => focusedLabel(page), label, `the focus back on ${label}`);

describe('routes', () => {
  for (const route of ['projects/invoices', 'projects/invoice-new']) {
    test(`${route} lands on the Projects tab, without the sample-data note`, async () => {
      const { context, page, errors } = await open(route);
      try {
        const tab = page.getByRole('tab', { name: /Projects/ });
        await tab.waitFor();
        assert.equal(await tab.getAttribute('aria-selected'), 'true');
        await page.getByRole('button', { name: 'Open Website' }).waitFor();
        await eventually(() => page.locator('.nl-sample-note').count(), 0, 'the sample-data note gone');
        assert.equal(await page.locator('.nl-shell.is-sample-data').count(), 0);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('project dialogs', () => {
  test('Escape and the backdrop close the dialog and focus returns to the opener; Enter in a field submits', async () => {
    const { context, page, errors } = await open('projects/clients');
    try {
      const opener = page.getByRole('button', { name: 'New client' }).first();
      await opener.click();
      const dialog = page.getByRole('dialog', { name: 'New client' });
      await dialog.waitFor();
      await eventually(() => page.evaluate(() => document.activeElement?.getAttribute('placeholder')), 'e.g. Northwind Studio', 'the name field has the focus');
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await page.waitForFunction(() => document.activeElement?.textContent?.includes('New client'));

      await opener.click();
      await dialog.waitFor();
      const box = await dialog.boundingBox();
      await page.mouse.click(box.x - 20, box.y + 10);
      await dialog.waitFor({ state: 'detached' });

      await opener.click();
      await dialog.waitFor();
      await page.keyboard.type('Acme');
      await dialog.getByPlaceholder('85.00').fill('85,5');
      await dialog.getByPlaceholder('85.00').press('Enter');
      await dialog.waitFor({ state: 'detached' });
      const [created] = await calls(page, 'create_client_local');
      assert.equal(created.args.name, 'Acme');
      assert.equal(created.args.defaultRate, 85.5);
      await page.getByText('Acme added. Pick it as the client when you create or edit a project.').first().waitFor();
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the first client, made from the empty card, leaves the focus on New client, not on the page body', async () => {
    const { context, page, errors } = await open('projects/clients');
    try {
      const card = page.locator('.pr-empty').getByRole('button', { name: 'New client' });
      await card.click();
      const dialog = page.getByRole('dialog', { name: 'New client' });
      await dialog.waitFor();
      await eventually(() => page.evaluate(() => document.activeElement?.getAttribute('placeholder')), 'e.g. Northwind Studio', 'the name field has the focus');
      await page.keyboard.type('Acme');
      await page.keyboard.press('Enter');
      await dialog.waitFor({ state: 'detached' });
      await page.getByRole('button', { name: 'Open Acme' }).waitFor();
      await eventually(() => page.evaluate(() => document.activeElement?.id), 'pr-new-action', 'the focus on the heading\'s New client');
      assert.equal(await focusedLabel(page), 'New client');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('deleting a project from its menu lands the focus on New project of the list', async () => {
    const { context, page, errors } = await open('projects/p1');
    try {
      await page.getByRole('button', { name: 'More project actions' }).click();
      await page.waitForFunction(() => document.activeElement?.getAttribute('role') === 'menuitem');
      await page.keyboard.press('ArrowUp');
      await eventually(() => page.evaluate(() => document.activeElement?.querySelector('.pr-menu-label')?.textContent), 'Delete project', 'Delete project focused');
      await page.keyboard.press('Enter');
      const dialog = page.getByRole('dialog', { name: 'Delete Website?' });
      await dialog.waitFor();
      await dialog.getByRole('button', { name: 'Delete', exact: true }).focus();
      await page.keyboard.press('Enter');
      await dialog.waitFor({ state: 'detached' });
      await page.getByRole('tab', { name: 'Projects 0' }).waitFor();
      await eventually(() => page.evaluate(() => document.activeElement?.id), 'pr-new-action', 'the focus on New project');
      assert.equal(await focusedLabel(page), 'New project');
      assert.equal((await calls(page, 'delete_project_local')).length, 1);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the route projects/new-client opens the dialog; closing it leaves projects/clients; a second close does nothing', async () => {
    const { context, page } = await open('projects/new-client', { reducedMotion: false, clock: true });
    try {
      const dialog = page.getByRole('dialog', { name: 'New client' });
      await dialog.waitFor();
      await page.getByRole('tab', { name: /Clients/ }).waitFor();
      assert.equal(await page.getByRole('tab', { name: /Clients/ }).getAttribute('aria-selected'), 'true');
      // The closing look runs on the page's clock, held still here: both presses land inside it.
      await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      await eventually(() => dialog.getAttribute('class').then((c) => c.includes('is-closing')), true, 'the closing look');
      await page.clock.runFor(400);
      await dialog.waitFor({ state: 'detached' });
      assert.equal(await page.getByRole('tab', { name: /Clients/ }).getAttribute('aria-selected'), 'true');
      assert.equal(await page.getByRole('dialog').count(), 0);
    } finally {
      await context.close();
    }
  });

  test('a duplicate name is refused before saving and an empty rate only after the first save', async () => {
    const { context, page } = await open('projects');
    try {
      await page.getByRole('button', { name: 'New project' }).click();
      const dialog = page.getByRole('dialog', { name: 'New project' });
      await page.keyboard.type('  website ');
      await dialog.getByText('You already have a project with this name.').waitFor();
      await dialog.getByRole('textbox').first().fill('Landing');
      await dialog.getByRole('button', { name: 'Hourly' }).click();
      assert.equal(await dialog.getByText('Give the project a rate above zero.').count(), 0);
      await dialog.getByRole('button', { name: 'Create project' }).click();
      await dialog.getByText('Give the project a rate above zero.').waitFor();
      assert.equal((await calls(page, 'create_project_local')).length, 0);
    } finally {
      await context.close();
    }
  });
});

describe('client dialog', () => {
  test('a long name and a text that is no e-mail address are refused with their reasons, and nothing typed is lost', async () => {
    const { context, page, errors } = await open('projects/clients');
    try {
      await page.getByRole('button', { name: 'New client' }).first().click();
      const dialog = page.getByRole('dialog', { name: 'New client' });
      await dialog.waitFor();
      const focusedPlaceholder = () => page.evaluate(() => document.activeElement?.getAttribute('placeholder') ?? document.activeElement?.textContent);
      const name = 'N'.repeat(60);
      await page.keyboard.type(name);
      await dialog.getByText('Keep the client name to 48 characters.').waitFor();
      assert.equal(await dialog.getByPlaceholder('e.g. Northwind Studio').inputValue(), name, 'the whole name is kept in the field');
      await dialog.getByRole('button', { name: 'Create client' }).click();
      assert.equal((await calls(page, 'create_client_local')).length, 0, 'a name over the limit is not saved');
      await eventually(focusedPlaceholder, 'e.g. Northwind Studio', 'the refused save puts the focus on the name');

      await dialog.getByPlaceholder('e.g. Northwind Studio').fill('Acme Co');
      await dialog.getByPlaceholder('billing@northwind.example').fill('not-an-email');
      await dialog.getByRole('button', { name: 'Create client' }).click();
      await dialog.getByText('Enter an email address, like name@example.com.').waitFor();
      assert.equal((await calls(page, 'create_client_local')).length, 0, 'a text that is no address is not saved');
      await eventually(focusedPlaceholder, 'billing@northwind.example', 'the refused save puts the focus on the e-mail');
      // With the contact too long as well, the first field in error takes the focus.
      await dialog.getByPlaceholder('Full name').fill('C'.repeat(60));
      await dialog.getByRole('button', { name: 'Create client' }).click();
      await eventually(focusedPlaceholder, 'Full name', 'the focus on the contact, above the e-mail');
      await dialog.getByPlaceholder('Full name').fill('Ada Lovelace');
      assert.equal(await dialog.getByPlaceholder('billing@northwind.example').inputValue(), 'not-an-email');

      await dialog.getByPlaceholder('billing@northwind.example').fill('billing@acme.example');
      await dialog.getByRole('button', { name: 'Create client' }).click();
      await dialog.waitFor({ state: 'detached' });
      const [created] = await calls(page, 'create_client_local');
      assert.deepEqual([created.args.name, created.args.email], ['Acme Co', 'billing@acme.example']);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('menus and tabs by keyboard', () => {
  test('the project menu focuses its first item, wraps with the arrows and Escape returns to the trigger', async () => {
    const { context, page } = await open('projects/p1');
    try {
      const trigger = page.getByRole('button', { name: 'More project actions' });
      await trigger.click();
      const menu = page.getByRole('menu', { name: 'More project actions' });
      await menu.waitFor();
      await page.waitForFunction(() => document.activeElement?.getAttribute('role') === 'menuitem');
      const label = () => page.evaluate(() => document.activeElement?.querySelector('.pr-menu-label')?.textContent);
      // The tracking item comes first: "Start tracking", or "Switch to Website" while another runs.
      const first = await label();
      assert.match(first, /^(Start tracking|Switch to Website)$/);
      await page.keyboard.press('ArrowUp');
      await eventually(label, 'Delete project', 'Arrow Up wraps to the last item');
      await page.keyboard.press('ArrowDown');
      await eventually(label, first, 'Arrow Down wraps to the first');
      await page.keyboard.press('ArrowDown');
      await eventually(label, 'Archive project', 'Arrow Down');
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
      await focusBackOn(page, 'More project actions');
    } finally {
      await context.close();
    }
  });

  test('each tab is named in words, its count apart from its label', async () => {
    const { context, page } = await open('projects');
    try {
      await page.getByRole('tab', { name: 'Projects 1', exact: true }).waitFor();
      await page.getByRole('tab', { name: 'Clients 0', exact: true }).waitFor();
      // The name is the tab's own text (no label over it), with the count in its own mark.
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('[role=tab]')].map((t) => [t.getAttribute('aria-label'), t.querySelector('.pr-tab-count')?.textContent])), [
        [null, '1'],
        [null, '0'],
      ]);
    } finally {
      await context.close();
    }
  });

  test('arrows, Home and End move the tabs; only the selected tab is in the tab order', async () => {
    const { context, page } = await open('projects');
    try {
      const projectsTab = page.getByRole('tab', { name: /Projects/ });
      await projectsTab.focus();
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction(() => document.activeElement?.id === 'pr-ws-tab-clients');
      await eventually(() => page.getByRole('tab', { name: /Clients/ }).getAttribute('aria-selected'), 'true', 'Clients selected');
      await eventually(() => page.getByRole('tab', { name: /Projects/ }).getAttribute('tabindex'), '-1', 'Projects out of the tab order');
      await page.keyboard.press('Home');
      await page.waitForFunction(() => document.activeElement?.id === 'pr-ws-tab-projects');
      await page.keyboard.press('End');
      await page.waitForFunction(() => document.activeElement?.id === 'pr-ws-tab-clients');
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction(() => document.activeElement?.id === 'pr-ws-tab-projects');
    } finally {
      await context.close();
    }
  });
});

describe('project details sheet', () => {
  test('opens below the heading with the focus, and Escape closes it and gives the focus back to its toggle', async () => {
    const { context, page, errors } = await open('projects/p1');
    try {
      const toggle = page.getByRole('button', { name: 'Show details' });
      await toggle.click();
      const sheet = page.locator('#project-context');
      await sheet.waitFor();
      await page.waitForFunction(() => document.activeElement?.id === 'project-context');
      // Nothing above the tabs is covered: the actions and the toggle stay in reach (read
      // until the sheet stands where it opens to).
      const uncovered = async () => {
        const top = await sheet.boundingBox();
        const above = {};
        for (const name of ['Edit', 'More project actions', 'Export project report']) {
          const box = await page.getByRole('button', { name, exact: true }).boundingBox();
          above[name] = box.y + box.height <= top.y;
        }
        const toggleBox = await page.getByRole('button', { name: 'Hide details' }).first().boundingBox();
        above.toggle = toggleBox.y + toggleBox.height <= top.y;
        return above;
      };
      await eventually(uncovered, { Edit: true, 'More project actions': true, 'Export project report': true, toggle: true }, 'the actions and the toggle above the sheet');
      await page.keyboard.press('Escape');
      await sheet.waitFor({ state: 'detached' });
      await focusBackOn(page, 'Show details');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('the Unassigned page', () => {
  test('has no menu, no Edit and no rules; its sheet shows its own description and no facts', async () => {
    const { context, page, errors } = await open('projects/unassigned');
    try {
      await page.getByRole('heading', { name: 'Unassigned', level: 1 }).waitFor();
      await page.getByText('Time without a project ·', { exact: false }).waitFor();
      await page.getByRole('button', { name: 'Show details' }).click();
      const sheet = page.locator('#project-context');
      await sheet.getByText('Time that has not been assigned to a project.').waitFor();
      for (const name of ['More project actions', 'Edit', 'Restore']) assert.equal(await page.getByRole('button', { name, exact: true }).count(), 0, name);
      assert.equal(await sheet.getByRole('region', { name: 'Rules' }).count(), 0);
      assert.equal(await sheet.getByText('Organization').count(), 0);
      assert.equal(await page.getByRole('region', { name: 'Project note' }).count(), 1);
      assert.equal(await page.getByRole('button', { name: 'Export project report' }).isDisabled(), true);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('leaderboard', () => {
  test('a build without a cloud address shows the misconfigured-build screen there and asks nothing of any service', async () => {
    const { context, page, requests, errors } = await open('leaderboard', { cloud: null, shown: '.system-screen' });
    try {
      await page.getByRole('heading', { name: 'This build can’t start.' }).waitFor();
      await page.getByText('CFG-MISSING').waitFor();
      const origin = new URL(server.url).origin;
      assert.deepEqual(requests.filter((u) => !u.startsWith(origin) && !u.startsWith('data:')), []);
      assert.equal(await page.locator('.nl-shell').count(), 0);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
